/*
 * Turns a job stopped partway into an unconfirmed JobOutcome. Its reason tells how much the
 * computer still held, or how much went unacknowledged, worded from taken and heldBack and
 * prefixed with why.
 */
#include "outcome.h"
#include "reasons.h"

namespace zt7310::line {

JobOutcome cutShort(std::size_t taken, long heldBack, HeldBy by, const std::string& why) {
    const Delivery delivery = JobOutcome::unconfirmed(taken, heldBack);
    std::string found;
    if (by == HeldBy::computer) {
        if (delivery == Delivery::notPrinted) {
            found = reason::noneLeft(taken);
        } else {
            // A negative heldBack gives the wording from taken alone.
            found = heldBack < 0 ? reason::someLeft(taken)
                                 : reason::someLeft(taken - static_cast<std::size_t>(heldBack), taken);
        }
    } else {
        found = delivery == Delivery::notPrinted ? reason::noneAcknowledged(taken)
                                                 : reason::someAcknowledged(taken, heldBack);
    }
    return {delivery, reason::withWhat(why, found)};
}

}  // namespace zt7310::line
