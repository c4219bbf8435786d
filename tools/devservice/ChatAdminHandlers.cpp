/*
 * Turns three admin requests into calls on the chat server and answers each with the number of
 * connections the call returned.
 */
#include "tools/devservice/ChatAdminHandlers.h"

namespace devservice {

namespace {

std::optional<std::int64_t> uidOf(const Exchange& exchange)
{
    // Nothing stands for every connected member, so it is returned only when the field is absent.
    // A field that is present gives a number in each case, and the request stays aimed at one uid.
    if (!exchange.fields().has("uid"))
        return std::nullopt;
    return exchange.integer("uid", -1);
}

} // namespace

void ChatAdminHandlers::install(HostServer& api)
{
    api.route("/_admin/chat-drop", [this](Exchange& exchange) { reply(exchange, m_chat.drop(uidOf(exchange))); });
    api.route("/_admin/chat-redirect", [this](Exchange& exchange) {
        kit::Value redirect = { { "cmd", 57 } };
        if (exchange.fields().has("host"))
            redirect["data"] = exchange.value("host");
        reply(exchange, m_chat.send(uidOf(exchange), kit::toJsonText(redirect)));
    });
    api.route("/_admin/chat-send", [this](Exchange& exchange) {
        reply(exchange, m_chat.send(uidOf(exchange), exchange.value("frame")));
    });
}

void ChatAdminHandlers::reply(Exchange& exchange, int connections)
{
    exchange.replyJson({ { "retcode", 1 }, { "connections", connections } });
}

} // namespace devservice
