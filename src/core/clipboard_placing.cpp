#include "core/clipboard_placing.h"

namespace quorvel::core {

ClipboardPlacing place_on_clipboard(const ClipboardResult& result, const ClipboardContent& read,
                                    const ClipboardContent& now) {
  if (result.leads_elsewhere) return ClipboardPlacing::leads_elsewhere;
  if (result.made == 0) return ClipboardPlacing::nothing_made;
  if (result.quitting) return ClipboardPlacing::quitting;
  // By content, mark included: the same text copied again from a password manager is a change.
  if (now != read) return ClipboardPlacing::clipboard_changed;
  return ClipboardPlacing::place;
}

}  // namespace quorvel::core
