// A private temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <Poco/File.h>

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/satellites-prepare-test-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder() {
        if (!path.empty()) {
            Poco::File(path).remove(true);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `content` to `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return Poco::File(path + "/" + name).exists(); }

    std::string path;
};
