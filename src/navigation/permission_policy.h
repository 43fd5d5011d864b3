// What a document may use: the service's page may have the few things a service needs (a
// notification, a call's camera and microphone, reading what the user copied), each once the
// user has said yes; nobody else gets anything, and nobody gets a prompt of the engine's own.
#pragma once

#include "platform/platform.h"
#include "url/url.h"

namespace veltrano {

enum class PermissionDecision { Allow, Ask, Deny };

// For a request of `kind` by a document of `origin`. Ask means: the user's remembered answer,
// else the client's own question.
PermissionDecision permission_policy(const Url& origin, PermissionKind kind, UserGesture gesture);

}  // namespace veltrano
