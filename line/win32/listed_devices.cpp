/*
 * Turns strings the system reports into listing values, without asking the system anything.
 * usbIdentity() walks instance ids from the nearest one outward and takes ids and a serial from
 * the first USB device id. listedPrinter() maps spooler status bits to a queue's state.
 */
#include "listed_devices.h"

#include <winspool.h>

#include <cctype>

#include "spooler.h"

namespace zt7310::line::win32 {

namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The four hex digits after a key such as "VID_" (or "VID_" in "VID_0403+..."), lower case;
// empty when not there.
std::string hexAfter(const std::string& id, const char* key) {
    // The search runs on an upper-cased copy, so "vid_" also matches. Upper-casing keeps the
    // length, so the found offset is valid in id. The digits come from id and are lowered:
    // "VID_04A3" gives "04a3".
    const std::size_t at = upper(id).find(key);
    if (at == std::string::npos) return {};
    std::string digits = id.substr(at + std::char_traits<char>::length(key), 4);
    // substr() returns fewer than four characters when the id ends early.
    if (digits.size() != 4) return {};
    for (char& c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return digits;
}

}  // namespace

UsbIdentity usbIdentity(const std::vector<std::string>& instanceIds) {
    UsbIdentity identity;
    for (const std::string& id : instanceIds) {
        const std::string name = upper(id);
        // Ids that are not USB ones, such as an FTDIBUS id, are skipped until a USB id is reached.
        if (name.compare(0, 4, "USB\\") != 0) continue;
        identity.vendor = hexAfter(id, "VID_");
        identity.product = hexAfter(id, "PID_");
        // If a USB id lacks either valid id, the whole identity comes back empty, never half
        // filled.
        if (identity.vendor.empty() || identity.product.empty()) return {};
        // An interface of a composite device: its device is further up.
        if (name.find("&MI_") != std::string::npos) continue;
        const std::size_t slash = id.rfind('\\');
        const std::string last = id.substr(slash + 1);
        // slash > 4 makes sure the backslash found is not the one in "USB\".
        // "USB\VID_0403&PID_6001\A9XK2QZ7" gives the serial "A9XK2QZ7".
        if (slash > 4 && !last.empty() && last.find('&') == std::string::npos) identity.serial = last;
        return identity;
    }
    return identity;
}

ListedLine listedPrinter(const std::string& name, DWORD status, DWORD attributes, const std::string& port,
                         const std::string& driver) {
    ListedLine queue;
    queue.kind = ListedLine::Kind::queue;
    queue.device = name;
    queue.product = driver;
    queue.deviceUri = port;
    // Paused is checked first, so a paused printer that is still printing is listed as stopped.
    if (status & PRINTER_STATUS_PAUSED) {
        queue.state = "stopped";
    } else if (status & (PRINTER_STATUS_PRINTING | PRINTER_STATUS_PROCESSING | PRINTER_STATUS_BUSY)) {
        queue.state = "processing";
    } else {
        queue.state = "idle";
    }
    queue.stateMessage = printerStatusWords(status, attributes);
    // A printer being deleted takes no new job.
    queue.accepting = (status & PRINTER_STATUS_PENDING_DELETION) == 0;
    return queue;
}

}  // namespace zt7310::line::win32
