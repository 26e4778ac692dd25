#pragma once
// The board of the Status page: every group of indicator fields of the live status, laid out in
// three columns (system and connections; cloud, paths, servers and channels; inputs, outputs,
// tamper and the expansion modules). It only shows what it is given; the page fills it.
#include <QWidget>

#include <array>
#include <initializer_list>
#include <vector>

class QPushButton;

namespace ostrel::ui {

class DrawingResources;
class StatusGroup;
class StatusIndicator;

class StatusBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChannelsPerMedium = 4;
    static constexpr int kChannelCount = 12;
    static constexpr int kPathCount = 4;
    static constexpr int kServerCount = 4;
    static constexpr int kInputCount = 8;
    static constexpr int kOutputCount = 2;
    static constexpr int kModuleCount = 8;
    static constexpr int kModuleInputs = 8;
    static constexpr int kModuleOutputs = 4;
    static constexpr int kCloudMediaCount = 3;
    // Network types in the order of their indicators: 2G, 3G, 4G, NB.
    static constexpr std::array<int, 4> kNetworkTypes = {2, 3, 4, 1};

    explicit StatusBoard(DrawingResources& resources, QWidget* parent = nullptr);

    // "Ch #%d": 1 to 12 for the first generation, the reporting channel codes 11-14, 31-34 and
    // 21-24 for the second.
    void setChannelLabels(int mainVersion);
    // WAN and DNS tests are shown for the first generation only, the Tamper group for the
    // second only.
    void showFieldsOf(int mainVersion);

    // Every field, for the page to fill and the tests to read.
    StatusIndicator* power = nullptr;
    StatusIndicator* clock = nullptr;
    StatusIndicator* ethernet = nullptr;
    StatusIndicator* ethernetAddress = nullptr;
    StatusIndicator* dhcp = nullptr;
    StatusIndicator* lanTest = nullptr;
    StatusIndicator* wanTest = nullptr;
    StatusIndicator* dnsTest = nullptr;
    StatusIndicator* wifi = nullptr;
    StatusIndicator* wifiAddress = nullptr;
    StatusIndicator* wifiSignal = nullptr;
    StatusIndicator* modem = nullptr;
    std::array<StatusIndicator*, 4> networkType{};
    StatusIndicator* modemSignal = nullptr;
    StatusIndicator* network = nullptr;
    std::array<StatusIndicator*, 2> sim{};
    std::array<QPushButton*, 2> simButton{};
    std::array<StatusIndicator*, 2> simOperator{};
    std::array<StatusIndicator*, kCloudMediaCount> cloud{};
    std::array<StatusIndicator*, kPathCount> path{};
    std::array<StatusIndicator*, kServerCount> server{};
    std::array<StatusIndicator*, kChannelCount> channel{};
    std::array<StatusIndicator*, kInputCount> input{};
    std::array<StatusIndicator*, kOutputCount> output{};
    StatusIndicator* tamper = nullptr;
    StatusGroup* tamperGroup = nullptr;
    std::array<StatusIndicator*, kModuleCount * kModuleInputs> expansionInput{};
    std::array<StatusIndicator*, kModuleCount * kModuleOutputs> expansionOutput{};

    // Every indicator of the board (the plain text fields too), for the focus rule.
    const std::vector<StatusIndicator*>& allFields() const { return m_fields; }

private:
    QWidget* buildSystemAndConnections();
    QWidget* buildLinks();
    QWidget* buildInputsAndOutputs();
    int roomFor(std::initializer_list<const char*> texts) const;
    StatusIndicator* indicator(const QString& text, const char* name, int width = 0);
    StatusIndicator* field(const char* name, int width = 0);
    QWidget* moduleGrid(const QString& title, const char* name, int perModule,
                        StatusIndicator** cells);

    DrawingResources& m_resources;
    std::vector<StatusIndicator*> m_fields;
};

}  // namespace ostrel::ui
