// What a request through a service of the user's own adds, from its document.
#pragma once

#include "catalogue/own_service.h"
#include "core/own_request.h"

namespace quorvel::core {

// The service's header lines, $Url$ encoding and reply key in the core's
// text; its key comes from key (a keyring, asked only when $Key$ is filled),
// whose failure each front end words for its own users.
OwnRequestParts own_request_parts(const catalogue::OwnService& service, KeySource key);

}  // namespace quorvel::core
