#pragma once

#include "DocumentCameraScan.h"

class DocumentCameraViewController;

// Hears how a document scan ended. The camera screen stays up: the delegate
// dismisses it.
class DocumentCameraViewControllerDelegate {
public:
    virtual ~DocumentCameraViewControllerDelegate() = default;
    // The person saved the pages ("Save").
    virtual void documentCameraViewControllerDidFinishWith(DocumentCameraViewController *controller,
                                                           const DocumentCameraScan &scan) = 0;
    // The person gave up the scan ("Cancel").
    virtual void documentCameraViewControllerDidCancel(DocumentCameraViewController *controller) = 0;
};
