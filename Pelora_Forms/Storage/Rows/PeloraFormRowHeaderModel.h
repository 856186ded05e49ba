/*
 * Declares the standard row header, which keeps a title, a subtitle, a mandatory flag and a header
 * type. Each value is read and written through the PeloraRowHeaderTemplate interface.
 */
#pragma once

#include "PeloraRowHeaderTemplate.h"

// The standard row header.
class PeloraFormRowHeaderModel : public PeloraRowHeaderTemplate {
public:
    // Only the header type is required. The title, subtitle and mandatory flag default to absent.
    explicit PeloraFormRowHeaderModel(PeloraRowHeaderType headerType, std::optional<QString> title = std::nullopt,
                                      std::optional<QString> subTitle = std::nullopt,
                                      std::optional<QString> isMandatory = std::nullopt);

    std::optional<QString> title() const override { return m_title; }
    void setTitle(std::optional<QString> title) override { m_title = std::move(title); }

    std::optional<QString> subTitle() const override { return m_subTitle; }
    void setSubTitle(std::optional<QString> subTitle) override { m_subTitle = std::move(subTitle); }

    std::optional<QString> isMandatory() const override { return m_isMandatory; }
    void setIsMandatory(std::optional<QString> isMandatory) override { m_isMandatory = std::move(isMandatory); }

    std::optional<PeloraRowHeaderType> headerType() const override { return m_headerType; }
    // Passing std::nullopt clears the type, so headerType() can return none later even though the
    // constructor always sets one.
    void setHeaderType(std::optional<PeloraRowHeaderType> headerType) override { m_headerType = headerType; }

private:
    std::optional<QString> m_isMandatory;
    // Held as an optional because the interface lets the type be read back as absent after
    // setHeaderType(std::nullopt).
    std::optional<PeloraRowHeaderType> m_headerType;
    std::optional<QString> m_title;
    std::optional<QString> m_subTitle;
};
