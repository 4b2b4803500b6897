// Loading benchmarks on generated tables: a query log of 1,000,000 rows and a checkout log of
// 100,000 rows (satellites-data, fixed seed), written once into a temporary folder.
//
//   Cat            `cat` of the query table to /dev/null in a child process (the yardstick)
//   ReadLoop       a plain read(2) loop over the query table with a 128 KiB buffer
//   ReaderLoad     ofxCsv::loadFile of the query table
//   ReaderAllCells ofxCsv::loadFile, then every cell the loading step reads (4 per row)
//   WholeLoad      the whole loading step: both tables, every system, the face normals; once per
//                  process, on fresh memory as at start-up, beside writing as many bytes as the
//                  step left resident into freshly allocated memory (fresh_write_ms), and with
//                  the step's peak resident memory against the resident memory after it
//
// Run one benchmark per process (--benchmark_filter) to read its peak memory (maxrss_MB).
// SATELLITES_BENCH_TABLES names a folder that already holds the tables (bench.sh makes them).
#include "AppState.h"
#include "DatasetLoader.h"

#include "ofLog.h"
#include "ofxCsv.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Tables {
    std::string folder;
    std::string queries;
    std::string checkouts;
    double queryBytes = 0;
    long queryRows = 0;
    long longRuns = 0;  // runs of 10 or more consecutive rows of one user
};

const Tables& tables() {
    static const Tables t = [] {
        Tables t;
        const char* given = std::getenv("SATELLITES_BENCH_TABLES");
        char pattern[] = "/tmp/loading_bench.XXXXXX";
        if (given) {
            t.folder = given;
        } else if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        } else {
            t.folder = pattern;
            const std::string command = std::string(SATELLITES_DATA_TOOL) +
                                        " --queries 1000000 --checkouts 100000 --seed 20061 --long-run-max 40 --out " +
                                        t.folder;
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "could not run %s\n", command.c_str());
                std::exit(1);
            }
        }
        t.queries = t.folder + "/varo_data.csv";
        t.checkouts = t.folder + "/tesk_data.csv";
        struct stat info;
        stat(t.queries.c_str(), &info);
        t.queryBytes = double(info.st_size);

        // Count rows and long runs independently of the reader.
        std::ifstream in(t.queries);
        std::string line, user, runUser;
        long runLength = 0;
        while (std::getline(in, line)) {
            ++t.queryRows;
            user = line.substr(0, line.find(','));
            if (user != runUser) {
                t.longRuns += runLength >= 10;
                runUser = user;
                runLength = 0;
            }
            ++runLength;
        }
        t.longRuns += runLength >= 10;
        if (!given) {
            // Kept apart from `t`, which is destroyed before this handler runs.
            static const std::string* toRemove = new std::string(t.folder);
            std::atexit([] { std::system(("rm -rf '" + *toRemove + "'").c_str()); });
        }
        return t;
    }();
    return t;
}

double maxRssMegabytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Resident memory now (not the peak), from /proc/self/statm.
double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

void addCommonCounters(benchmark::State& state) {
    const Tables& t = tables();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.queryBytes));
    state.counters["rows"] = double(t.queryRows);
    state.counters["long_runs"] = double(t.longRuns);
    state.counters["maxrss_MB"] = maxRssMegabytes();
}

void Cat(benchmark::State& state) {
    const Tables& t = tables();
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execlp("cat", "cat", t.queries.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cat failed");
            break;
        }
    }
    addCommonCounters(state);
}
BENCHMARK(Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadLoop(benchmark::State& state) {
    const Tables& t = tables();
    static char buffer[128 * 1024];
    for (auto _ : state) {
        const int fd = open(t.queries.c_str(), O_RDONLY);
        std::size_t total = 0;
        ssize_t n;
        while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
            total += std::size_t(n);
        }
        close(fd);
        benchmark::DoNotOptimize(total);
    }
    addCommonCounters(state);
}
BENCHMARK(ReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReaderLoad(benchmark::State& state) {
    const Tables& t = tables();
    ofSetLogLevel(OF_LOG_WARNING);
    double footprint = 0;
    for (auto _ : state) {
        const double before = residentBytes();
        ofxCsv csv;
        csv.loadFile(t.queries);
        benchmark::DoNotOptimize(csv.numRows);
        footprint = std::max(footprint, residentBytes() - before);
    }
    state.counters["table_B_per_row"] = footprint / double(t.queryRows);
    ofSetLogLevel(OF_LOG_NOTICE);
    addCommonCounters(state);
}
BENCHMARK(ReaderLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReaderAllCells(benchmark::State& state) {
    const Tables& t = tables();
    ofSetLogLevel(OF_LOG_WARNING);
    for (auto _ : state) {
        ofxCsv csv;
        csv.loadFile(t.queries);
        long long sum = 0;
        std::size_t textBytes = 0;
        for (int i = 0; i < csv.numRows; ++i) {
            sum += csv.getInt(i, 0);
            textBytes += csv.getString(i, 1).size();
            sum += csv.getInt(i, 2);
            sum += csv.getInt(i, 3);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(textBytes);
    }
    ofSetLogLevel(OF_LOG_NOTICE);
    addCommonCounters(state);
}
BENCHMARK(ReaderAllCells)->Unit(benchmark::kMillisecond)->UseRealTime();

// A line of /proc/self/status in kilobytes (VmHWM: peak resident, VmRSS: resident now).
double statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field)));
    }
    return 0;
}

// Writing `bytes` into memory fresh from the allocator (page faults included), in milliseconds.
double freshWriteMilliseconds(std::size_t bytes) {
    const auto start = std::chrono::steady_clock::now();
    char* memory = static_cast<char*>(std::malloc(bytes));
    std::memset(memory, 1, bytes);
    benchmark::DoNotOptimize(memory);
    benchmark::ClobberMemory();
    std::free(memory);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void WholeLoad(benchmark::State& state) {
    const Tables& t = tables();
    ofSetLogLevel(OF_LOG_WARNING);
    // The two count lines go to /dev/null while timing.
    std::fflush(stdout);
    const int savedStdout = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    resetAppStateForTesting();
    // Start the peak afresh (writing 5 resets VmHWM to the current resident size).
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const double before = residentBytes();
    for (auto _ : state) {
        setupMesh();
        loadDataset(t.queries, t.checkouts);
        appendFaceNormals();
    }
    const double footprint = residentBytes() - before;
    const double peakKilobytes = statusKilobytes("VmHWM:"), afterKilobytes = statusKilobytes("VmRSS:");
    std::fflush(stdout);
    dup2(savedStdout, 1);
    close(null);
    close(savedStdout);
    ofSetLogLevel(OF_LOG_NOTICE);
    addCommonCounters(state);
    state.counters["systems"] = double(systems.size());
    state.counters["mesh_vertices"] = double(theMesh.getNumVertices());
    state.counters["state_B_per_row"] = footprint / double(t.queryRows);
    state.counters["peak_rss_kB"] = peakKilobytes;
    state.counters["rss_after_kB"] = afterKilobytes;
    resetAppStateForTesting();
    state.counters["fresh_write_ms"] = freshWriteMilliseconds(std::size_t(std::max(0.0, footprint)));
}
// Once per process: a second load in the same process would reuse memory the first one freed.
BENCHMARK(WholeLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
