// A real Prometheus on a loopback port scrapes `zentroviactl metrics` for a few seconds.

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/ctl/CtlProcess.h"
#include "tests/ctl/LoopbackHttp.h"

namespace {

// The vector a Prometheus instant query answers, or an empty one.
QJsonArray Query(int port, const std::string& query) {
    const std::string body = Body(Get(port, "/api/v1/query?query=" + query));
    return QJsonDocument::fromJson(QByteArray::fromStdString(body))
        .object()["data"]
        .toObject()["result"]
        .toArray();
}

TEST(PrometheusScrapeTest, ScrapesTheReadingsWithUpOne) {
    CtlInstallation ctl("frozen.xml");
    const int metricsPort = FreeLoopbackPort();
    auto metrics = ctl.Start({"metrics", "--listen", "127.0.0.1:" + std::to_string(metricsPort)});
    ASSERT_EQ(StatusCode(GetOnceUp(metricsPort, "/metrics")), "200") << metrics->Errors();

    const std::filesystem::path folder = ctl.Folder().Path();
    std::ofstream(folder / "prometheus.yml") << "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                                                "scrape_configs:\n  - job_name: zentrovia\n"
                                                "    static_configs:\n      - targets: ['127.0.0.1:"
                                             << metricsPort << "']\n";
    const int prometheusPort = FreeLoopbackPort();
    PipedProcess prometheus(
        {"prometheus", "--config.file=" + (folder / "prometheus.yml").string(),
         "--storage.tsdb.path=" + (folder / "data").string(),
         "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort), "--log.level=warn"},
        folder.string());

    // A few scrapes, then both series are there.
    QJsonArray up;
    QJsonArray temperature;
    for (int i = 0; i < 60 && (up.isEmpty() || temperature.isEmpty()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        up = Query(prometheusPort, "up");
        temperature = Query(prometheusPort, "zentrovia_temperature_celsius");
    }
    EXPECT_EQ(prometheus.Stop(SIGTERM), 0) << prometheus.Errors();
    EXPECT_EQ(metrics->Stop(SIGTERM), 0) << metrics->Errors();

    ASSERT_EQ(up.size(), 1) << prometheus.Errors();
    EXPECT_EQ(up[0].toObject()["value"].toArray()[1].toString().toStdString(), "1");
    ASSERT_EQ(temperature.size(), 1);
    const QJsonObject labels = temperature[0].toObject()["metric"].toObject();
    EXPECT_EQ(labels["gpu"].toString().toStdString(), "0000:01:00.0");
    EXPECT_EQ(labels["name"].toString().toStdString(), "NVIDIA Simulated SG 970");
    EXPECT_EQ(temperature[0].toObject()["value"].toArray()[1].toString().toStdString(), "55");
}

}  // namespace
