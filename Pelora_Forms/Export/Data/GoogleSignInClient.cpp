#include "GoogleSignInClient.h"

#include "SignedOutGoogleSignInClient.h"

namespace {
std::shared_ptr<GoogleSignInClient> &sharedClient()
{
    static std::shared_ptr<GoogleSignInClient> client = std::make_shared<SignedOutGoogleSignInClient>();
    return client;
}
} // namespace

std::shared_ptr<GoogleSignInClient> GoogleSignInClient::shared()
{
    return sharedClient();
}

void GoogleSignInClient::setShared(std::shared_ptr<GoogleSignInClient> client)
{
    sharedClient() = client ? std::move(client) : std::make_shared<SignedOutGoogleSignInClient>();
}
