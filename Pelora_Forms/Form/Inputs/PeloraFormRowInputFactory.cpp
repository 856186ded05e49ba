#include "PeloraFormRowInputFactory.h"

#include "PeloraARMeasureTextField.h"
#include "PeloraBarcodeScanTextView.h"
#include "PeloraBuilderText.h"
#include "PeloraBulletTextView.h"
#include "PeloraDatePicker.h"
#include "PeloraGoogleSignIn.h"
#include "PeloraLocationTextView.h"
#include "PeloraMasterDetailSimpleView.h"
#include "PeloraMasterDetailView.h"
#include "PeloraMultiPicker.h"
#include "PeloraNumberTextField.h"
#include "PeloraOptionsTextView.h"
#include "PeloraPasswordTextField.h"
#include "PeloraPicker.h"
#include "PeloraScanTextView.h"
#include "PeloraSelectImageView.h"
#include "PeloraSelectVideoView.h"
#include "PeloraSign.h"
#include "PeloraSimpleTextField.h"
#include "PeloraStepper.h"
#include "PeloraSwitch.h"
#include "PeloraTextView.h"
#include "PeloraTimePicker.h"

#include <algorithm>

namespace {

// Made on first use; it is an empty Maker, which tests false, until a ScopedStandIn fills it.
PeloraFormRowInputFactory::Maker &standIn()
{
    static PeloraFormRowInputFactory::Maker maker;
    return maker;
}

std::vector<PeloraRowInputTypes> &standInKinds()
{
    static std::vector<PeloraRowInputTypes> kinds;
    return kinds;
}

} // namespace

PeloraFormRowInputFactory::ScopedStandIn::ScopedStandIn(Maker maker, std::vector<PeloraRowInputTypes> kinds)
    : m_previous(std::move(standIn())), m_previousKinds(std::move(standInKinds()))
{
    standIn() = std::move(maker);
    standInKinds() = std::move(kinds);
}

PeloraFormRowInputFactory::ScopedStandIn::~ScopedStandIn()
{
    standIn() = std::move(m_previous);
    standInKinds() = std::move(m_previousKinds);
}

std::unique_ptr<PeloraInputUI>
PeloraFormRowInputFactory::make(const std::shared_ptr<PeloraRowInputTemplate> &inputTemplate) const
{
    if (!inputTemplate)
        return nullptr;
    const std::optional<PeloraRowInputTypes> kind = inputTemplate->formType();
    if (!kind)
        return nullptr;
    if (standIn() && std::find(standInKinds().begin(), standInKinds().end(), *kind) != standInKinds().end())
        return standIn()(inputTemplate);

    // Each control is made with the row's own input model:
    //   case PeloraRowInputTypes::Switch:
    //       return std::make_unique<PeloraSwitch>(inputTemplate);
    // No default: the compiler names a kind that is left out.
    switch (*kind) {
    case PeloraRowInputTypes::Switch:
        return std::make_unique<PeloraSwitch>(inputTemplate);
    case PeloraRowInputTypes::Stepper:
        return std::make_unique<PeloraStepper>(inputTemplate);
    case PeloraRowInputTypes::SimpleTextField:
        return std::make_unique<PeloraSimpleTextField>(inputTemplate);
    case PeloraRowInputTypes::FormBuilderPwdTextField:
        return std::make_unique<PeloraPasswordTextField>(inputTemplate);
    case PeloraRowInputTypes::FormBuilderOptionsTextView:
        return std::make_unique<PeloraOptionsTextView>(inputTemplate);
    case PeloraRowInputTypes::NumericTextField:
        return std::make_unique<PeloraNumberTextField>(inputTemplate);
    case PeloraRowInputTypes::InfiniteText:
        return std::make_unique<PeloraTextView>(inputTemplate);
    case PeloraRowInputTypes::MasterDetail:
        return std::make_unique<PeloraMasterDetailView>(inputTemplate);
    case PeloraRowInputTypes::MasterDetailSimple:
        return std::make_unique<PeloraMasterDetailSimpleView>(inputTemplate);
    case PeloraRowInputTypes::SimpleBulletList:
        return std::make_unique<PeloraBulletTextView>(inputTemplate);

    case PeloraRowInputTypes::Slider:
    case PeloraRowInputTypes::PasswordTextField:
        return nullptr; // no control: password entry uses FormBuilderPwdTextField

    case PeloraRowInputTypes::FormBuilderTextField:
        return std::make_unique<PeloraBuilderText>(inputTemplate);

    case PeloraRowInputTypes::Picker:
    case PeloraRowInputTypes::MultiPicker: {
        // Only with options (an empty list counts); the picker is given the
        // list as it stands now.
        const std::optional<QStringList> options = inputTemplate->pickerOptions();
        // Only a missing list stops the row. An empty QStringList still makes a picker, one with
        // no options to choose.
        if (!options)
            return nullptr;
        if (*kind == PeloraRowInputTypes::Picker)
            return std::make_unique<PeloraPicker>(inputTemplate, *options);
        return std::make_unique<PeloraMultiPicker>(inputTemplate, *options);
    }
    case PeloraRowInputTypes::DatePicker:
        return std::make_unique<PeloraDatePicker>(inputTemplate);
    case PeloraRowInputTypes::TimePicker:
        return std::make_unique<PeloraTimePicker>(inputTemplate);
    case PeloraRowInputTypes::GoogleSignIn:
        // This control is built without the template, so its inputTemplate() stays null.
        return std::make_unique<PeloraGoogleSignIn>(); // writes into no model

    case PeloraRowInputTypes::ImagePicker:
        return std::make_unique<PeloraSelectImageView>(inputTemplate);
    case PeloraRowInputTypes::VideoPicker:
        return std::make_unique<PeloraSelectVideoView>(inputTemplate);
    case PeloraRowInputTypes::Signature:
        return std::make_unique<PeloraSign>(inputTemplate);
    case PeloraRowInputTypes::ARMeasuring:
        return std::make_unique<PeloraARMeasureTextField>(inputTemplate);
    case PeloraRowInputTypes::Location:
        return std::make_unique<PeloraLocationTextView>(inputTemplate);
    case PeloraRowInputTypes::ScanText:
        return std::make_unique<PeloraScanTextView>(inputTemplate);
    case PeloraRowInputTypes::ScanBarcode:
        return std::make_unique<PeloraBarcodeScanTextView>(inputTemplate);
    }
    return standIn() ? standIn()(inputTemplate) : nullptr;
}
