// A private temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <Poco/DirectoryIterator.h>
#include <Poco/File.h>
#include <Poco/TemporaryFile.h>

class TempFolder {
public:
    TempFolder() {
        // A fresh name in the system's temporary folder, taken only if nobody made it meanwhile.
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            const std::string name = Poco::TemporaryFile::tempName();
            if (Poco::File(name).createDirectory()) {
                path = name;
            }
        }
    }
    ~TempFolder() {
        if (!path.empty()) {
            Poco::File(path).remove(true);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    // Writes `content` to `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return Poco::File(file(name)).exists(); }
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (Poco::DirectoryIterator it(path), end; it != end; ++it) {
            result.push_back(it.name());
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    std::string path;
};
