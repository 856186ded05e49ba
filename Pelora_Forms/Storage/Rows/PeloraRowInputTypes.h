#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The input kinds of a form row. The order is fixed (ordinals 0 to 24): the
// text of each kind is its name and the default title of a row of that kind.
enum class PeloraRowInputTypes {
    Switch,
    Stepper,
    SimpleTextField,
    FormBuilderTextField,
    FormBuilderPwdTextField,
    FormBuilderOptionsTextView,
    NumericTextField,
    InfiniteText,
    Slider,
    PasswordTextField,
    Picker,
    MultiPicker,
    DatePicker,
    TimePicker,
    ImagePicker,
    VideoPicker,
    Signature,
    ARMeasuring,
    ScanText,
    ScanBarcode,
    MasterDetail,
    MasterDetailSimple,
    SimpleBulletList,
    Location,
    GoogleSignIn,
};

inline constexpr std::size_t peloraRowInputTypesCount = 25;

// Every kind, in declaration order.
const std::array<PeloraRowInputTypes, peloraRowInputTypesCount> &allPeloraRowInputTypes();

QString textValue(PeloraRowInputTypes kind);

// Exact, case-sensitive: "Sign in Google" or "Picker " give no kind.
std::optional<PeloraRowInputTypes> peloraRowInputTypesFromText(const QString &text);

// Hashing follows the text value, so a kind and its text land in the same bucket.
size_t qHash(PeloraRowInputTypes kind, size_t seed = 0) noexcept;
