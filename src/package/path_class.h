#pragma once

// Paths between absolute form and token form. A path under one of the user's special folders
// can be stored with that folder replaced by its token ("%DESKTOP%/notes.txt"), so that a package
// names the same file for another user, on another machine, or on the other system.
//
// The token table, in this order (the order settles ties):
//   0 WINDIR  1 WINSYSDIR  2 APPDATA  3 ADMIN  4 PROGRAMFILES  5 COOKIES  6 DESKTOP  7 FAVORITES
//   8 FONT  9 HISTORY  10 MYPIC  11 NETHOOD  12 PERSONAL  13 PRINTHOOD  14 PROGRAM  15 RECENT
//   16 SENDTO  17 STARTMENU  18 STARTUP  19 TEMPLATES  20 CACHE
// Each row's folder comes from the platform layer, looked up afresh at every conversion.
// PROGRAMFILES and FONT stay empty, and a row with an empty folder takes no part in either
// direction.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class PathClass
{
public:
    struct TokenRow
    {
        std::string_view Token; // without the "%" signs
        std::string Value;      // the folder, or "" when the row takes no part
    };
    static constexpr std::size_t kRowCount = 21;
    using TokenTable = std::array<TokenRow, kRowCount>;

    // The folders of the table, read from the system at each call; "" when missing.
    std::string AddTools() const;
    std::string Cache() const;
    std::string Cookies() const;
    std::string Desktop() const;
    std::string Favorites() const;
    std::string History() const;
    std::string LocalAppData() const;
    std::string MyPictures() const;
    std::string NetHood() const;
    std::string Personal() const;
    std::string PrintHood() const;
    std::string Programs() const;
    std::string ProgramFiles() const;
    std::string Recent() const;
    std::string SendTo() const;
    std::string StartMenu() const;
    std::string Startup() const;
    std::string Templates() const;
    std::string WindowsDir() const;
    std::string WindowsSysDir() const;

    // The token table with this user's folders, as they are now.
    TokenTable CurrentTokenTable() const;

    // Converts Path with the current table, stores the result into Path and returns it.
    std::string ProcessPath(std::string& Path, bool ToAbsolute) const;

    // The conversion itself. At most one row is applied per call.
    //
    // To token form (toAbsolute false): the rows whose folder is the path's leading components
    // (compared ignoring case, followed by a separator or the end of the path) compete; the
    // longest folder wins, the earlier row on equal length. The folder is then replaced by its
    // token only where the path holds it in the same letter case; otherwise the path comes back
    // unchanged. A folder inside the path (/mnt/old/home/u/Desktop/x) is never replaced: the
    // result would name another file wherever the token is expanded.
    //
    // To absolute form: the last row whose "%TOKEN%" occurs anywhere in the path (ignoring case)
    // is chosen, and every occurrence of its token in that exact case becomes the folder. The
    // separators after an expanded token become this system's separator, so a package made on
    // the other system names the same file here. A token in another case stays as it is.
    static std::string ConvertPath(const TokenTable& table, const std::string& path,
                                   bool toAbsolute, char separator);
};
