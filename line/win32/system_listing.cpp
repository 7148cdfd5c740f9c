// The lines Windows lists of itself: the serial ports of the device registry
// (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), with what SetupAPI knows of those on a USB adapter,
// and the spooler's printers (EnumPrinters), asked on a thread of its own so that a
// spooler that does not answer holds the caller no longer than its bound.
#include <windows.h>
// After windows.h, which they build on.
#include <setupapi.h>
#include <winspool.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "../listing.h"
#include "listed_devices.h"
#include "system_text.h"

namespace zt7310::line {

namespace {

using win32::utf8;

// The class of serial and parallel ports, and the device properties asked (from the
// system's headers, written out so that no GUID needs defining here).
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr DEVPROPKEY kParent = {{0x4340a6c5, 0x93fa, 0x4706, {0x97, 0x2c, 0x7b, 0x64, 0x80, 0x08, 0xa5, 0xa7}}, 8};
constexpr DEVPROPKEY kBusReportedDescription = {
    {0x540b947e, 0x8b40, 0x45bc, {0xa8, 0xa2, 0x6a, 0x0b, 0x89, 0x4c, 0xbd, 0xa2}}, 4};
// How far up from a port its USB device may be: the port, a bus driver's device, an
// interface, the USB device.
constexpr int kLevelsUp = 4;

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::towupper(static_cast<unsigned char>(x)) == std::towupper(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> registeredPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return ports;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG answer = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        if (answer == ERROR_NO_MORE_ITEMS) break;
        if (answer != ERROR_SUCCESS || type != REG_SZ || data[0] == L'\0') continue;
        ports.push_back(utf8(data));
    }
    RegCloseKey(key);
    return ports;
}

std::string stringProperty(HDEVINFO set, SP_DEVINFO_DATA* device, const DEVPROPKEY& key) {
    wchar_t text[512] = {};
    DEVPROPTYPE type = 0;
    if (!SetupDiGetDevicePropertyW(set, device, &key, &type, reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t),
                                   nullptr, 0) ||
        type != DEVPROP_TYPE_STRING) {
        return {};
    }
    return utf8(text);
}

std::string registryProperty(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
        type != REG_SZ) {
        return {};
    }
    return utf8(text);
}

std::string instanceId(HDEVINFO set, SP_DEVINFO_DATA* device) {
    wchar_t id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, device, id, 511, nullptr)) return {};
    return utf8(id);
}

std::string portName(HDEVINFO set, SP_DEVINFO_DATA* device) {
    HKEY key = SetupDiOpenDevRegKey(set, device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[256] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    std::string port;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        port = utf8(name);
    }
    RegCloseKey(key);
    return port;
}

// A USB adapter's ids, serial number and names, from the port's device and those above it.
void describe(HDEVINFO ports, SP_DEVINFO_DATA* port, ListedLine* line) {
    std::vector<std::string> chain{instanceId(ports, port)};
    HDEVINFO above = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (above == INVALID_HANDLE_VALUE) return;
    std::vector<SP_DEVINFO_DATA> devices;
    std::string parent = stringProperty(ports, port, kParent);
    for (int level = 0; level < kLevelsUp && !parent.empty(); ++level) {
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        if (!SetupDiOpenDeviceInfoW(above, win32::wide(parent).c_str(), nullptr, 0, &device)) break;
        chain.push_back(parent);
        devices.push_back(device);
        parent = stringProperty(above, &device, kParent);
    }
    const win32::UsbIdentity usb = win32::usbIdentity(chain);
    if (!usb.vendor.empty()) {
        line->usbVendor = usb.vendor;
        line->usbProduct = usb.product;
        line->serialNumber = usb.serial;
        line->manufacturer = registryProperty(ports, port, SPDRP_MFG);
        // The name the device gives of itself, where the system kept it; else its driver's.
        for (SP_DEVINFO_DATA& device : devices) {
            if (line->product.empty()) line->product = stringProperty(above, &device, kBusReportedDescription);
        }
        if (line->product.empty()) line->product = stringProperty(ports, port, kBusReportedDescription);
        if (line->product.empty()) line->product = registryProperty(ports, port, SPDRP_DEVICEDESC);
    }
    SetupDiDestroyDeviceInfoList(above);
}

// The printers the spooler lists, or why it could not; shared with the thread that asks.
struct PrinterQuestion {
    LONG references = 2;
    QueueListing listing;
};

void release(PrinterQuestion* question) {
    if (InterlockedDecrement(&question->references) == 0) delete question;
}

DWORD WINAPI askSpooler(void* argument) {
    auto* question = static_cast<PrinterQuestion*>(argument);
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer(16384);
    DWORD needed = 0, count = 0;
    bool listed = false;
    for (int tries = 0; tries < 4 && !listed; ++tries) {
        listed = EnumPrintersW(flags, nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count);
        if (!listed && (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())) break;
        if (!listed) buffer.resize(needed);
    }
    if (!listed) {
        question->listing.failure = win32::failedBecause("the spooler did not list its printers", GetLastError());
    } else {
        const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            const PRINTER_INFO_2W& printer = printers[i];
            question->listing.queues.push_back(win32::listedPrinter(utf8(printer.pPrinterName), printer.Status,
                                                                    printer.Attributes, utf8(printer.pPortName),
                                                                    utf8(printer.pDriverName)));
        }
    }
    release(question);
    return 0;
}

}  // namespace

std::vector<ListedLine> listDevices() {
    std::vector<ListedLine> lines;
    for (const std::string& port : registeredPorts()) {
        ListedLine line;
        line.kind = ListedLine::Kind::serial;
        line.device = port;
        lines.push_back(line);
    }
    HDEVINFO ports = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (ports == INVALID_HANDLE_VALUE) return lines;
    SP_DEVINFO_DATA port{};
    port.cbSize = sizeof port;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(ports, i, &port); ++i) {
        const std::string name = portName(ports, &port);
        for (ListedLine& line : lines) {
            if (!name.empty() && sameName(line.device, name)) describe(ports, &port, &line);
        }
    }
    SetupDiDestroyDeviceInfoList(ports);
    return lines;
}

QueueListing listQueues(const std::string& server, int timeoutMillis) {
    QueueListing listing;
    if (!server.empty()) {
        listing.failure = "the printers of another computer are listed on Windows among this computer's, once connected"
                          " (\\\\COMPUTER\\PRINTER), not by a server (" + server + ")";
        return listing;
    }
    auto* question = new PrinterQuestion;
    HANDLE thread = CreateThread(nullptr, 0, askSpooler, question, 0, nullptr);
    if (thread == nullptr) {
        listing.failure = win32::failedBecause("cannot ask the spooler", GetLastError());
        delete question;
        return listing;
    }
    const DWORD waited = WaitForSingleObject(thread, static_cast<DWORD>(timeoutMillis < 0 ? 0 : timeoutMillis));
    CloseHandle(thread);
    if (waited == WAIT_OBJECT_0) {
        listing = question->listing;
    } else {
        // The thread ends when the spooler answers, and frees what is left.
        listing.failure = "the spooler did not list its printers within " + std::to_string(timeoutMillis) + " ms";
    }
    release(question);
    return listing;
}

}  // namespace zt7310::line
