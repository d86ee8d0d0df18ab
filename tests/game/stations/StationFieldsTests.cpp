// The scene check of a station's numbers: a gauge that cannot fill (or fills in no time) and an oil
// quantity no tank holds make a level unwinnable, so level 1 with one of them is refused where it is.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene_io/SceneFile.h"
#include "support/TempDir.h"

namespace tk {
namespace {

TEST(StationFields, GaugeRatesAndOilQuantitiesOutOfTheirRangesAreRefused) {
    struct Case {
        const char* fields; ///< put first into level 1's first station
        const char* expected;
    };
    const Case cases[] = {
        {R"("speed": 0, )", "fields.speed: the gauge fills at Oil_fill x speed = 0 per second"},
        {R"("Oil_fill": 1e-9, )", "fields.Oil_fill: the gauge fills at Oil_fill x speed = 1e-09"},
        {R"("speed": 1e9, )", "fields.speed: the gauge fills at Oil_fill x speed = 1e+08 per second"},
        {R"("Required_Oil": 5000, )",
         "fields.Required_Oil: Required_Oil is 5000 gallons; a tank holds 1..1000"},
        {R"("Required_Oil": 0, )", "fields.Required_Oil: Required_Oil is 0 gallons"},
        {R"("Litre": -1, )", "fields.Litre: Litre is -1 gallons; a tank holds 0..1000"},
        {"", nullptr}, // level 1 as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        test::TempDir dir;
        std::filesystem::copy(std::string(TANKER_SOURCE_DIR) + "/scenes", dir.File("scenes"),
                              std::filesystem::copy_options::recursive);
        std::string stations = dir.File("scenes/prefabs/stations-level01.json");
        std::stringstream text;
        text << std::ifstream(stations).rdbuf();
        std::string json = text.str();
        const std::string station = R"("type": "OilFill", "fields": {)";
        size_t at = json.find(station);
        ASSERT_NE(at, std::string::npos);
        json.insert(at + station.size(), c.fields);
        std::ofstream(stations, std::ios::trunc) << json;

        std::string report;
        for (const SceneProblem& p :
             CheckSceneFile(dir.File("scenes/level01.json"), dir.File("scenes/prefabs")))
            report += p.ToString() + "\n";
        if (!c.expected) {
            EXPECT_EQ(report, "");
            continue;
        }
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_NE(report.find("stations-level01.json: objects["), std::string::npos) << report;
    }
}

} // namespace
} // namespace tk
