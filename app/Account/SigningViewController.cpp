/*
 * Joins a screen to its sign-on exchange: the constructor passes the unfinished screen as host,
 * which works because the exchange merely stores the reference, and the exchange later sends
 * through the screen's queue.
 */
#include "Account/SigningViewController.h"

#include "Connect/HttpAsyncActionQueue.h"

namespace zelmora {

SigningViewController::SigningViewController(SignOnScreen screen)
    : m_signOn(screen, *this)
{
}

SigningViewController::~SigningViewController()
{
    actionQueue()->stopAllActions(); // No reply reaches a screen that has gone.
}

void SigningViewController::doSignin(const std::string& account, const std::string& password, int realLogin)
{
    // No typed account is passed, so the account is stored exactly as sent.
    m_signOn.doSignin(account, password, realLogin);
}

HttpAsyncActionQueue& SigningViewController::signOnActionQueue()
{
    return *actionQueue();
}

} // namespace zelmora
