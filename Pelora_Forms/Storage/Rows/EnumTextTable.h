#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// The fixed text of each case of a small enum, in declaration order. Lookups
// by text are exact and case-sensitive: anything else gives no case.
template <typename Kind, std::size_t Count> class EnumTextTable {
public:
    constexpr explicit EnumTextTable(std::array<const char *, Count> texts) : m_texts(texts) {}

    QString text(Kind kind) const
    {
        const auto index = static_cast<std::size_t>(kind);
        return index < Count ? QString::fromLatin1(m_texts[index]) : QString();
    }

    std::optional<Kind> kind(const QString &text) const
    {
        for (std::size_t i = 0; i < Count; ++i) {
            if (text == QLatin1String(m_texts[i]))
                return static_cast<Kind>(i);
        }
        return std::nullopt;
    }

private:
    std::array<const char *, Count> m_texts;
};
