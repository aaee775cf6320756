// Standard output set aside for the browser's messages alone.
#pragma once

namespace quorvel::host {

// A descriptor of its own for the frames, with standard output pointed at
// standard error, so that whatever else writes there, a library included,
// cannot corrupt the channel. Both ends pass bytes as they stand. -1 when it
// cannot be done.
int set_aside_message_channel();

}  // namespace quorvel::host
