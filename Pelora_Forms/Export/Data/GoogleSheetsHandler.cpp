#include "GoogleSheetsHandler.h"

GoogleSheetsHandler &GoogleSheetsHandler::shared()
{
    static GoogleSheetsHandler instance;
    return instance;
}

void GoogleSheetsHandler::setGoogleUser(const std::optional<GoogleUser> &user)
{
    m_googleUser = user;
}
