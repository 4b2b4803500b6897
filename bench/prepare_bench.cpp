// satellites-prepare on generated query logs in the shape research releases publish them
// (tab-separated, a header, sorted by user and time, one line per clicked result, some '-'
// queries), of 250,000 and 1,000,000 lines, written once into a temporary folder.
//
//   WcLines          `wc -l` of the sorted log in a child process (the yardstick)
//   PrepareSorted    the published, sorted log: streamed, one user's rows in memory at a time
//   PrepareUnsorted  the same lines shuffled: noticed as unsorted, then grouped in memory
//   PrepareGzip      the sorted log compressed with gzip -6, beside `zcat` of it (x_zcat):
//                    decompressing is the floor of reading a compressed log
//   PrepareMatch, PrepareSample, PrepareUnsortedSample (2,000,000 lines): choosing users,
//                    beside PrepareSortedPlain and PrepareUnsortedPlain on the same log
//
// Each runs as a child process; peak_rss_MB is the child's peak resident memory (wait4), so the
// two sizes side by side show whether memory grows with the input. The two Prepare runs also
// run `wc -l` and `cat` on their own input in every iteration, untimed, and report how many
// times longer the conversion took (x_wc, x_cat): ratios from the same moment of a shared,
// noisy machine. cpu_MB_per_s divides the input by the processor time the run used.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The engine's output is fixed by the standard (unlike the distributions), so the log is the
// same on every machine.
struct Random {
    std::mt19937_64 engine;
    uint64_t next() { return engine(); }
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
};

const char* const words[] = {"weather", "cheap", "flights", "paris", "recipe", "chicken", "how", "to", "fix",
                             "bike", "best", "laptop", "movie", "times", "lyrics", "free", "games", "map",
                             "london", "hotel", "used", "cars", "jobs", "boston", "football", "scores",
                             "www.google.com", "myspace", "ebay", "yahoo.com", "bank", "of", "america"};

struct Log {
    std::string sorted;
    std::string shuffled;
    std::string compressed;  // the sorted log, gzipped
    double bytes = 0;
};

std::string folder() {
    static const std::string path = [] {
        char pattern[] = "/tmp/prepare_bench.XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        static const std::string* toRemove = new std::string(pattern);
        std::atexit([] { std::system(("rm -rf '" + *toRemove + "'").c_str()); });
        return std::string(pattern);
    }();
    return path;
}

std::vector<std::string> generateLines(long lineCount) {
    Random random{std::mt19937_64(20061)};
    std::vector<std::string> lines;
    lines.reserve(std::size_t(lineCount));
    long user = 100;
    while (long(lines.size()) < lineCount) {
        user += random.between(1, 30);
        int64_t t = 1141171200 + int64_t(random.next() % (90 * 86400));  // spring 2006
        const int queries = random.between(1, 40);
        for (int q = 0; q < queries && long(lines.size()) < lineCount; ++q) {
            t += random.between(5, 4000);
            std::string text;
            if (random.next() % 50 == 0) {
                text = "-";
            } else {
                for (int w = random.between(1, 4); w > 0; --w) {
                    text += std::string(text.empty() ? "" : " ") + words[random.next() % std::size(words)];
                }
            }
            const time_t seconds = time_t(t);
            struct tm parts;
            gmtime_r(&seconds, &parts);
            char when[32];
            std::strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S", &parts);
            const std::string prefix = std::to_string(user) + "\t" + text + "\t" + when + "\t";
            const int clicks = random.next() % 3 == 0 ? random.between(1, 3) : 0;
            if (clicks == 0) {
                lines.push_back(prefix + "\t\n");
            }
            for (int c = 1; c <= clicks && long(lines.size()) < lineCount; ++c) {
                lines.push_back(prefix + std::to_string(random.between(1, 10)) + "\thttp://www." +
                                words[random.next() % std::size(words)] + ".com\n");
            }
        }
    }
    return lines;
}

void writeLog(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    out << "AnonID\tQuery\tQueryTime\tItemRank\tClickURL\n";
    for (const std::string& line : lines) {
        out << line;
    }
}

const Log& logOf(long lineCount) {
    static std::map<long, Log> logs;
    auto it = logs.find(lineCount);
    if (it != logs.end()) {
        return it->second;
    }
    Log log;
    log.sorted = folder() + "/sorted-" + std::to_string(lineCount) + ".txt";
    log.shuffled = folder() + "/shuffled-" + std::to_string(lineCount) + ".txt";
    log.compressed = log.sorted + ".gz";
    // Generated in a child process: a child started later inherits this process's resident
    // size into its peak, which would hide the converter's own.
    const pid_t generator = fork();
    if (generator == 0) {
        std::vector<std::string> lines = generateLines(lineCount);
        writeLog(log.sorted, lines);
        Random random{std::mt19937_64(7)};
        for (std::size_t i = lines.size(); i > 1; --i) {
            std::swap(lines[i - 1], lines[random.next() % i]);
        }
        writeLog(log.shuffled, lines);
        _exit(std::system(("gzip -6 -c '" + log.sorted + "' > '" + log.compressed + "'").c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(generator, &status, 0);
    struct stat info;
    stat(log.sorted.c_str(), &info);
    log.bytes = double(info.st_size);
    return logs.emplace(lineCount, log).first->second;
}

struct ChildRun {
    bool succeeded = false;
    double seconds = 0;        // wall clock
    double cpuSeconds = 0;     // processor time, user and system: a busy machine disturbs it less
    double peakMegabytes = 0;  // peak resident memory
};

// Runs argv to completion with its output thrown away.
ChildRun runChild(const std::vector<std::string>& args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    ChildRun run;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

void measure(benchmark::State& state, const std::string& input, const std::vector<std::string>& command) {
    const Log& log = logOf(state.range(0));
    std::vector<std::string> args = command;
    args.push_back(input);
    const bool prepare = command[0] == SATELLITES_PREPARE_TOOL;
    if (prepare) {
        args.insert(args.end(), {"--out", folder() + "/out", "--force"});
    }
    ChildRun total;  // summed over the iterations, the peak the largest
    double wcSeconds = 0;
    double catSeconds = 0;
    double zcatSeconds = 0;
    const bool compressed = input == log.compressed;
    for (auto _ : state) {
        const ChildRun run = runChild(args);
        if (!run.succeeded) {
            state.SkipWithError("the command failed");
            break;
        }
        total.seconds += run.seconds;
        total.cpuSeconds += run.cpuSeconds;
        total.peakMegabytes = std::max(total.peakMegabytes, run.peakMegabytes);
        if (prepare) {
            state.PauseTiming();
            wcSeconds += runChild({"wc", "-l", input}).seconds;
            catSeconds += runChild({"cat", input}).seconds;
            zcatSeconds += compressed ? runChild({"zcat", input}).seconds : 0;
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(log.bytes));
    state.counters["lines"] = double(state.range(0));
    state.counters["input_MB"] = log.bytes / 1e6;
    state.counters["peak_rss_MB"] = total.peakMegabytes;
    if (total.cpuSeconds > 0) {
        state.counters["cpu_MB_per_s"] = log.bytes * double(state.iterations()) / 1e6 / total.cpuSeconds;
    }
    if (prepare && wcSeconds > 0 && catSeconds > 0) {
        state.counters["x_wc"] = total.seconds / wcSeconds;
        state.counters["x_cat"] = total.seconds / catSeconds;
    }
    if (zcatSeconds > 0) {
        state.counters["x_zcat"] = total.seconds / zcatSeconds;
    }
}

void WcLines(benchmark::State& state) {
    measure(state, logOf(state.range(0)).sorted, {"wc", "-l"});
}

void PrepareSorted(benchmark::State& state) {
    measure(state, logOf(state.range(0)).sorted, {SATELLITES_PREPARE_TOOL, "--queries"});
}

void PrepareUnsorted(benchmark::State& state) {
    measure(state, logOf(state.range(0)).shuffled, {SATELLITES_PREPARE_TOOL, "--queries"});
}

void PrepareGzip(benchmark::State& state) {
    measure(state, logOf(state.range(0)).compressed, {SATELLITES_PREPARE_TOOL, "--queries"});
}

BENCHMARK(WcLines)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareSorted)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(PrepareUnsorted)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(PrepareGzip)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Choosing users on a two-million-line log, beside the plain conversion of the same log in the
// same run: --match looks at every query of every user, --sample holds 1,000 users' queries.
void PrepareMatch(benchmark::State& state) {
    measure(state, logOf(state.range(0)).sorted, {SATELLITES_PREPARE_TOOL, "--match", "Cheap Flights", "--queries"});
}

void PrepareSample(benchmark::State& state) {
    measure(state, logOf(state.range(0)).sorted,
            {SATELLITES_PREPARE_TOOL, "--sample", "1000", "--seed", "3", "--queries"});
}

void PrepareUnsortedSample(benchmark::State& state) {
    measure(state, logOf(state.range(0)).shuffled,
            {SATELLITES_PREPARE_TOOL, "--sample", "1000", "--seed", "3", "--queries"});
}

BENCHMARK(PrepareSorted)->Name("PrepareSortedPlain")->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareMatch)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareSample)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareUnsorted)->Name("PrepareUnsortedPlain")->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrepareUnsortedSample)->Arg(2000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
