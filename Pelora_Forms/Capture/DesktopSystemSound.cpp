/*
 * Plays the code-read sound, creating its QSoundEffect on the first call and reusing it after.
 */
#include "DesktopSystemSound.h"

#include <QSoundEffect>
#include <QUrl>

DesktopSystemSound::DesktopSystemSound() = default;

// Defined here, where QSoundEffect is a complete type, because the unique_ptr member needs it to
// delete the effect.
DesktopSystemSound::~DesktopSystemSound() = default;

void DesktopSystemSound::playCodeRead()
{
    // Loaded at the first read, then kept ready.
    if (!m_codeRead) {
        m_codeRead = std::make_unique<QSoundEffect>();
        m_codeRead->setSource(QUrl(QStringLiteral("qrc:/sounds/codeRead.wav")));
    }
    m_codeRead->play();
}
