// The guide's table of the workflow's steps (docs/guide/calibrations.md) names each workflow's steps
// in the order its panel shows them.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/workflow/WorkflowFixture.h"
#include "workflow/WorkflowSteps.h"

namespace {

using namespace Tarvik;

// The two columns of the guide's table of steps, their empty cells left out.
std::vector<std::vector<std::string>> GuideColumns() {
    std::ifstream page(TARVIK_SOURCE_DIR "/docs/guide/calibrations.md");
    std::vector<std::vector<std::string>> columns(2);
    std::string line;
    while (std::getline(page, line) && line != "| Small mammal (conductance) | Large mammal (volume) |")
        continue;
    std::getline(page, line); // the rule under the heading
    while (std::getline(page, line) && line.starts_with("|")) {
        std::size_t start = 1;
        for (std::vector<std::string>& column : columns) {
            const std::size_t end = line.find('|', start);
            std::string cell = line.substr(start, end - start);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            if (!cell.empty())
                column.push_back(cell);
            start = end + 1;
        }
    }
    return columns;
}

class GuideSteps : public TarvikTest::WorkflowTest {
protected:
    std::vector<std::string> PanelSteps(std::int32_t kind) {
        SetModelParam<ModelParam::WorkflowInUse>(Model<kSetupModel>(), true);
        SetModelParam<ModelParam::WorkflowKind>(Model<kSetupModel>(), kind);
        std::vector<std::string> titles;
        for (std::int32_t index = 0; !GetWorkflowStepTitle(*document, index).IsEmpty(); ++index)
            titles.push_back(GetWorkflowStepTitle(*document, index).ToUtf8());
        return titles;
    }
};

TEST_F(GuideSteps, TheGuidesTableFollowsEachWorkflowsSteps) {
    const std::vector<std::vector<std::string>> guide = GuideColumns();
    EXPECT_EQ(guide[0], PanelSteps(1)) << "small mammal";
    EXPECT_EQ(guide[1], PanelSteps(2)) << "large mammal";
}

} // namespace
