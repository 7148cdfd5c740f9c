// Result codes of the native methods and of the interpreter, defined in one place.
#pragma once

namespace zt7310 {

enum Result : int {
    kOk = 0,
    // INIT: the printer answered its first status question (101) with a negative value;
    // also a failed allocation.
    kStatusFailed = -1,
    // A keyword that takes a number was the last token of the command.
    kMissingArgument = -2,
    // An argument holds a byte other than '0'..'9' or lies outside the keyword's range;
    // also a null command or text array.
    kBadArgument = -3,
    // The port object raised a Java exception. The request stopped at once; the caller
    // receives the exception, so Java never sees this value.
    kPortException = -4,
    // The call reached no port: none is bound (never bound, bound to null, or released
    // before or during the call). A number of its own, apart from the job outcomes a
    // port's close answers (0, -1, -2): it tells nothing of the port's job, which stays
    // the port's to tell.
    kNoPort = -5,
};

// Results of readCfg (and of loading a section), besides kOk and kBadArgument (a null
// section name). Whenever nothing was loaded, the sequences loaded before stay in force.
enum LoadResult : int {
    // etc/Zt7310Driver.ini cannot be opened; a line goes to log.txt.
    kConfigFileUnreadable = -1,
    // The file holds no section of that name (or one too large to hold in memory).
    kSectionNotFound = -2,
    // The section has entries but none is a key the driver knows: most likely the file
    // was saved in another encoding than GBK, or the section is another program's.
    kNoKnownKeys = -4,
};

}  // namespace zt7310
