// satellites-data: writes a query log (varo_data.csv) and a checkout log (tesk_data.csv) in the
// formats the program reads, from a seed, so that the bundled sample and the benchmark tables
// can be made again byte for byte.
//
//   satellites-data [--queries N] [--checkouts M] [--seed S] [--long-run-max L] [--out DIR]
//
// Queries come in runs of consecutive rows by one user (1 to L rows, L = 60 unless given; about
// 7 % of runs have 10 or more, so one run in that share becomes a satellite system); a user may come back for
// several runs. A run is a search session: it keeps its day most of the time and its hour
// drifts. About half of the checkouts share the day and hour of some query, so that selecting
// a user shows pillars.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// splitmix64: tiny, fast and the same on every platform (unlike the standard distributions).
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    bool chance(double p) { return double(next() >> 11) * 0x1.0p-53 < p; }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[next() % v.size()]; }

private:
    uint64_t state;
};

const std::vector<std::string> queryWords = {
    "weather", "news", "cheap", "flights", "to", "paris", "recipe", "chicken", "pasta", "how",
    "fix", "bike", "tire", "best", "laptop", "2006", "movie", "times", "lyrics", "song", "free",
    "games", "online", "map", "of", "london", "hotel", "deals", "used", "cars", "for", "sale",
    "jobs", "in", "boston", "football", "scores", "horoscope", "pictures", "dogs", "cats",
    "garden", "tips", "tax", "forms", "bank", "login", "dictionary", "translate", "spanish",
    "history", "rome", "wedding", "dresses", "school", "calendar", "pizza", "near", "me",
    "concert", "tickets", "diet", "plan", "yoga", "classes", "train", "schedule", "homework",
    "help", "symptoms", "flu", "real", "estate", "apartment", "rent", "music", "videos"};

const std::vector<std::string> titleAdjectives = {
    "Silent", "Hidden", "Last", "Lost", "Golden", "Broken", "Northern", "Quiet", "Burning",
    "Winter", "Secret", "Little", "Endless", "Crimson", "Distant", "Forgotten", "Wild", "Iron"};
const std::vector<std::string> titleNouns = {
    "River", "Garden", "Kingdom", "House", "Road", "Sea", "Mountain", "Library", "City",
    "Orchard", "Lighthouse", "Harbour", "Forest", "Island", "Station", "Letters", "Map", "Clock"};
const std::vector<std::string> titleSubjects = {
    "Astronomy", "Cooking", "Gardening", "Statistics", "Music", "Chemistry", "Painting",
    "Economics", "Birds", "Trees", "Sailing", "Architecture", "Poetry", "Mathematics"};

struct Options {
    long queries = 3000;
    long checkouts = 400;
    uint64_t seed = 20061;
    int longRunMax = 60;  // longest run; the shorter ones stay 1 to 9 rows
    std::string out = ".";
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) return false;
        if (!std::strcmp(a, "--queries")) o.queries = std::atol(v);
        else if (!std::strcmp(a, "--checkouts")) o.checkouts = std::atol(v);
        else if (!std::strcmp(a, "--seed")) o.seed = std::strtoull(v, nullptr, 10);
        else if (!std::strcmp(a, "--long-run-max")) o.longRunMax = std::atoi(v);
        else if (!std::strcmp(a, "--out")) o.out = v;
        else return false;
        ++i;
    }
    return o.queries >= 0 && o.checkouts >= 0 && o.longRunMax >= 10;
}

int runLength(Random& rnd, int longRunMax) {
    return rnd.chance(0.07) ? rnd.between(10, longRunMax) : rnd.between(1, 9);
}

std::string queryText(Random& rnd) {
    std::string text = rnd.pick(queryWords);
    for (int n = rnd.between(0, 3); n > 0; --n) text += " " + rnd.pick(queryWords);
    return text;
}

std::string title(Random& rnd) {
    switch (rnd.between(0, 3)) {
    case 0: return "The " + rnd.pick(titleAdjectives) + " " + rnd.pick(titleNouns);
    case 1: return rnd.pick(titleNouns) + " of the " + rnd.pick(titleAdjectives) + " " + rnd.pick(titleNouns);
    case 2: return "A Short History of " + rnd.pick(titleSubjects);
    default: return "Introduction to " + rnd.pick(titleSubjects);
    }
}

struct Slot {
    int day, hour;
};

FILE* openOut(const std::string& dir, const char* name) {
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::fprintf(stderr, "satellites-data: cannot write %s\n", path.c_str());
    return f;
}

bool writeQueries(const Options& o, Random& rnd, std::vector<Slot>& slots) {
    FILE* f = openOut(o.out, "varo_data.csv");
    if (!f) return false;
    const int users = int(std::max(2L, o.queries / 25));
    int previousUser = -1;
    long written = 0;
    while (written < o.queries) {
        int user;
        do user = rnd.between(1000, 1000 + users); while (user == previousUser);
        previousUser = user;
        int day = rnd.between(1, 31), hour = rnd.between(0, 23);
        for (int n = runLength(rnd, o.longRunMax); n > 0 && written < o.queries; --n, ++written) {
            std::fprintf(f, "%d,%s,%d,%d\n", user, queryText(rnd).c_str(), day, hour);
            slots.push_back({day, hour});
            if (rnd.chance(0.35)) hour = (hour + rnd.between(1, 3)) % 24;
            if (rnd.chance(0.12)) day = day % 31 + 1;
        }
    }
    return std::fclose(f) == 0;
}

bool writeCheckouts(const Options& o, Random& rnd, const std::vector<Slot>& slots) {
    FILE* f = openOut(o.out, "tesk_data.csv");
    if (!f) return false;
    for (long i = 0; i < o.checkouts; ++i) {
        Slot s = !slots.empty() && rnd.chance(0.5) ? rnd.pick(slots)
                                                   : Slot{rnd.between(1, 31), rnd.between(0, 23)};
        std::fprintf(f, "%s,%d,%d\n", title(rnd).c_str(), s.day, s.hour);
    }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: satellites-data [--queries N] [--checkouts M] [--seed S] [--long-run-max L] "
                     "[--out DIR]\n");
        return 2;
    }
    Random rnd(o.seed);
    std::vector<Slot> slots;
    slots.reserve(size_t(o.queries));
    return writeQueries(o, rnd, slots) && writeCheckouts(o, rnd, slots) ? 0 : 1;
}
