// The listing of ports and printers: what the backend makes of the system's answers, fed
// by tables of devices no test machine has (USB adapters seen through SetupAPI's ids,
// printers in every state); and through the DLL, as a JVM calls it, the ports of Wine's
// device registry and the printers of its spooler.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "line_checks.h"
#include "line_natives.h"
#include "win32/listed_devices.h"

using namespace zt7310::line;
using smoke::Checks;

namespace linetest {

namespace {

constexpr int kFields = 12;

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) all += (all.empty() ? "" : " | ") + text;
    return all;
}

void checkUsbIdentities(Checks& checks) {
    const struct {
        std::vector<std::string> chain;  // the port's instance id, then those above it
        const char* vendor;
        const char* product;
        const char* serial;
    } cases[] = {
        // An adapter whose maker's bus driver makes the port, below the USB device.
        {{"FTDIBUS\\VID_0403+PID_6001+A9XK2QZ7A\\0000", "USB\\VID_0403&PID_6001\\A9XK2QZ7", "USB\\ROOT_HUB30\\4&1"},
         "0403", "6001", "A9XK2QZ7"},
        // The system's own class driver: the port is the USB device; ids in lower case.
        {{"USB\\VID_2341&PID_0043\\75833353035351E0D1B1"}, "2341", "0043", "75833353035351E0D1B1"},
        // A device without a serial number: the system makes one up, with '&'.
        {{"USB\\VID_067B&PID_2303\\5&2A3BC1F&0&2"}, "067b", "2303", ""},
        // An interface of a composite device: the serial number is the device's, above.
        {{"USB\\VID_1A86&PID_55D4&MI_00\\6&1E2F3A&0&0000", "USB\\VID_1A86&PID_55D4\\5A7C012345"}, "1a86", "55d4",
         "5A7C012345"},
        {{"usb\\vid_10c4&pid_ea60\\0001"}, "10c4", "ea60", "0001"},
        // A mainboard port: not on USB.
        {{"ACPI\\PNP0501\\1", "ACPI\\PNP0A08\\0"}, "", "", ""},
        // Ids the listing cannot read are passed over, not guessed.
        {{"USB\\VID_04X3&PID_6001\\A1"}, "", "", ""},
        {{}, "", "", ""},
    };
    for (const auto& device : cases) {
        const win32::UsbIdentity usb = win32::usbIdentity(device.chain);
        const std::string got = usb.vendor + ":" + usb.product + " serial " + usb.serial;
        const std::string expected = std::string(device.vendor) + ":" + device.product + " serial " + device.serial;
        checks.expect(got == expected, "the USB identity of " + joined(device.chain) + " is " + expected + " (" + got + ")");
    }
}

void checkListedPrinters(Checks& checks) {
    const struct {
        DWORD status;
        DWORD attributes;
        const char* state;
        const char* message;
        bool accepting;
    } cases[] = {
        {0, 0, "idle", "", true},
        {PRINTER_STATUS_PAUSED, 0, "stopped", "paused", true},
        {PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_OUT, 0, "stopped", "paused, paper out", true},
        {PRINTER_STATUS_PRINTING | PRINTER_STATUS_BUSY, 0, "processing", "busy, printing", true},
        {PRINTER_STATUS_PROCESSING, 0, "processing", "processing", true},
        {PRINTER_STATUS_OFFLINE, 0, "idle", "offline", true},
        {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, "idle", "set to be used offline", true},
        {PRINTER_STATUS_PENDING_DELETION, 0, "idle", "being deleted", false},
    };
    for (const auto& printer : cases) {
        const ListedLine queue = win32::listedPrinter("Passbook", printer.status, printer.attributes, "USB001",
                                                      "Generic / Text Only");
        const bool right = queue.kind == ListedLine::Kind::queue && queue.device == "Passbook" &&
                           queue.deviceUri == "USB001" && queue.product == "Generic / Text Only" &&
                           queue.state == printer.state && queue.stateMessage == printer.message &&
                           queue.accepting == printer.accepting;
        checks.expect(right, std::string("a printer with status ") + std::to_string(printer.status) + " is " +
                                 printer.state + " (" + printer.message + ")" + (printer.accepting ? "" : ", rejecting") +
                                 ": " + queue.state + " (" + queue.stateMessage + ")");
    }
}

// The record of the listing whose kind and device are these; empty when none is.
std::vector<std::string> record(const std::vector<std::string>& listing, const std::string& kind,
                                const std::string& device) {
    for (std::size_t at = 1; at + kFields <= listing.size(); at += kFields) {
        if (listing[at] == kind && listing[at + 1] == device) {
            return std::vector<std::string>(listing.begin() + static_cast<long>(at),
                                            listing.begin() + static_cast<long>(at + kFields));
        }
    }
    return {};
}

}  // namespace

void checkListingSeams(Checks& checks) {
    checkUsbIdentities(checks);
    checkListedPrinters(checks);
}

void checkListing(HMODULE dll, Checks& checks, const std::string& printer, const std::vector<std::string>& ports) {
    LineNatives natives(dll, checks);
    if (!natives.complete()) return;

    const std::vector<std::string> devices = natives.devices();
    std::printf("devices: %s\n", joined(devices).c_str());
    checks.expect(!devices.empty() && devices[0] == "(null)" && (devices.size() - 1) % kFields == 0,
                  "the devices are listed, in whole records");
    for (const std::string& port : ports) {
        const std::vector<std::string> serial = record(devices, "serial", port);
        checks.expect(!serial.empty(), "the registry's serial port " + port + " is listed");
        // Wine's ports are not on USB: nothing is made up for them.
        checks.expect(!serial.empty() && serial[2] == "(null)" && serial[3] == "(null)" && serial[11] == "(null)",
                      port + " has no USB ids and no queue's fields");
    }

    const std::vector<std::string> queues = natives.queues("", 10000);
    std::printf("queues: %s\n", joined(queues).c_str());
    checks.expect(!queues.empty() && queues[0] == "(null)", "the spooler lists its printers");
    const std::vector<std::string> queue = record(queues, "queue", printer);
    checks.expect(!queue.empty(), "the print server's queue " + printer + " is listed");
    checks.expect(!queue.empty() && (queue[8] == "idle" || queue[8] == "processing" || queue[8] == "stopped") &&
                      queue[11] == "yes",
                  printer + " has a state and takes jobs");

    const std::vector<std::string> other = natives.queues("printserver:631", 10000);
    checks.expect(other.size() == 1 && other[0].find("(printserver:631)") != std::string::npos,
                  "another computer's spooler is refused naming it: " + joined(other));
}

}  // namespace linetest
