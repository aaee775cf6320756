// Why a request failed, in the window's words.
#pragma once

#include <QString>

#include "http/transfer_cause.h"

namespace quorvel::app {

// An empty string for TransferCause::none.
QString transfer_cause_text(http::TransferCause cause);

}  // namespace quorvel::app
