#pragma once

#include "core/config/DruckDat.h"
#include "core/util/Environment.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class ProfileFile;

struct ProxySetting {
    std::string address;
    std::string port;
};

// Address and port from a proxy text: either a per-protocol list ("ftp=host:port;http=...")
// whose ftp entry is taken, or a single "host:port"; without a port the port is string 195.
ProxySetting ParseProxyServer(std::string_view text);
// "scheme://user:password@host:port/path" reduced to "host:port".
std::string ProxyServerFromUrl(std::string_view url);

// The rates the link offers, in the order the options page lists them.
inline constexpr std::array<int, 4> kBaudRates = {19200, 38400, 57600, 115200};
// The radio button of a rate; a rate not offered gives the last one (115200).
int BaudIndexOfRate(int rate);
// The rate of a radio button; an index outside gives 115200.
int BaudRateOfIndex(int index);
// The catalogue rows of the production download's four steps (firmware, settings, TV list,
// radio list) from the comma-separated text; a missing number counts as row 0.
std::array<int, 4> ProductionRows(std::string_view text);

// How many safety copies of each kind stay: a stored number below 1 or beyond the largest
// counts as the nearest one.
inline constexpr int kDefaultSafetyCopies = 20;
inline constexpr int kMostSafetyCopies = 1000;
int SafetyCopiesToKeep(int stored);

// The production window's last recipe, kept in upd.ini [PRODUCTION] under the recipe file's own
// keys. File names as a recipe holds them: under the data folder unless absolute, empty for a
// step left out.
struct ProductionRecipeSetting {
    std::string firmware;
    std::string settings;
    std::string tvList;
    std::string radioList;
    int verify = 1;
    int backup = 0;
    bool operator==(const ProductionRecipeSetting&) const = default;
};

enum class ConfigSaveStatus {
    Saved,
    WriteFailed // reason holds the system's explanation; the old file stays as it was
};

struct ConfigSaveResult {
    ConfigSaveStatus status = ConfigSaveStatus::WriteFailed;
    std::string reason;
};

// Every persistent setting of the program; loaded from upd.ini at start, saved at exit.
class CKonfiguration {
public:
    CKonfiguration() = default;
    virtual ~CKonfiguration();

    // Missing keys take their defaults; out-of-range baud rates become 115200.
    void Load(const ProfileFile& profile);
    // Writes every key and then the file.
    [[nodiscard]] ConfigSaveResult Save(ProfileFile& profile);

    void ResetInternet();
    void ResetOptions();
    void ResetPrint();
    // The proxy from the environment (ftp_proxy, else http_proxy, either case): when one is
    // set the connection goes through it, else it is direct and nothing else changes.
    void ReadSystemProxy(const EnvironmentLookup& getEnvironment = ProcessEnvironment);

    int m_toolTips = 1;
    CDruckDat m_printSettings;
    std::string m_dialUpEntry;
    std::string m_userName;
    std::string m_ftpAddress;
    std::string m_firmwarePath;
    std::string m_listPath;
    std::string m_settingsPath;
    std::string m_password;
    std::string m_proxyAddress;
    std::string m_proxyPort;
    int m_connectionType = 0; // 1: through the proxy
    int m_keepPassword = 0;   // 0: the password is not written to the file
    int m_baudRate = 115200;
    int m_comPort = 0;      // 0: search; 1 to 4: COM1 to COM4
    int m_recTimeout = 500; // ms
    std::string m_chosenFirmwareFile;
    std::string m_chosenListFile;
    std::string m_chosenSettingsFile;
    int m_sortFirmware = -1; // -1: unsorted, else the column
    int m_sortLists = -1;
    int m_sortSettings = -1;
    int m_versionHint = 1;
    int m_bFertigung = 0; // production mode; never stored
    std::string m_productionFiles;
    int m_activePage = 0;
    // The main window as it was closed: frame position and client size; no width when
    // nothing was stored.
    struct WindowPlacement {
        int x = 0;
        int y = 0;
        int cx = 0;
        int cy = 0;
    };
    WindowPlacement m_mainWindow;
    int m_safetyCopy = 1; // a send first keeps what the receiver holds
    int m_safetyCopyKeep = kDefaultSafetyCopies;
    int m_verifyAfterSend = 1; // a send ends by loading back and comparing
    // Nothing until the production window kept a recipe or upd.ini holds one, so that a
    // program never used for production writes no such section.
    std::optional<ProductionRecipeSetting> m_productionRecipe;
};

} // namespace fw
