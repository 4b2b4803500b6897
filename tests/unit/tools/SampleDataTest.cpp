// The bundled tables are the generator's output for the seed the README names: anyone can make
// them again, and a change to the generator that would alter them shows here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleData, GeneratorReproducesTheBundledTables) {
    char folder[] = "/tmp/satellites-sample-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string out(folder);
    const std::string command = std::string(SATELLITES_DATA_TOOL) +
                                " --queries 3000 --checkouts 400 --seed 20061 --out " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::string data = std::string(SATELLITES_SOURCE_DIR) + "/data/";
    for (const char* name : {"varo_data.csv", "tesk_data.csv"}) {
        SCOPED_TRACE(name);
        const std::string generated = readFile(out + "/" + name);
        EXPECT_FALSE(generated.empty());
        EXPECT_TRUE(generated == readFile(data + name));
        std::remove((out + "/" + name).c_str());
    }
    rmdir(folder);
}

TEST(SampleData, GeneratorRefusesUnknownArguments) {
    const std::string command = std::string(SATELLITES_DATA_TOOL) + " --rows 5 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
