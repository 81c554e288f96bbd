#include "device/cpuinfo_linux.h"

#include <gtest/gtest.h>

namespace vqx::device {
namespace {

constexpr const char* kTwoCoresFourThreads =
    "processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2200.155\nphysical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2199.998\nphysical id\t: 0\ncore id\t\t: 1\n\n"
    "processor\t: 2\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2200.000\nphysical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 3\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2200.000\nphysical id\t: 0\ncore id\t\t: 1\n\n";

TEST(CpuInfo, ListsEachLogicalProcessorWithBrandAndWholeMegahertz) {
  const auto processors = processors_from_cpuinfo(kTwoCoresFourThreads);
  ASSERT_EQ(processors.size(), 4u);
  EXPECT_EQ(processors[0].brand, "Intel(R) Xeon(R) CPU @ 2.20GHz");
  EXPECT_EQ(processors[0].frequency_mhz, 2200u);
  EXPECT_EQ(processors[1].frequency_mhz, 2199u);
  EXPECT_EQ(physical_cores_from_cpuinfo(kTwoCoresFourThreads), 2u);
}

TEST(CpuInfo, HasNoPhysicalCountWithoutCoreTopology) {
  EXPECT_EQ(physical_cores_from_cpuinfo("processor\t: 0\nmodel name\t: Some CPU\n"), std::nullopt);
  EXPECT_EQ(physical_cores_from_cpuinfo(""), std::nullopt);
  EXPECT_TRUE(processors_from_cpuinfo("").empty());
}

}  // namespace
}  // namespace vqx::device
