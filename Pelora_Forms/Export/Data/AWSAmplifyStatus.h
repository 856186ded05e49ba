#pragma once

// The outcome of an upload to the user's cloud storage.
enum class AWSAmplifyStatus {
    uploadSuccess,
    uploadError,
};
