// Writes generations of entries into a store and flushes each, reporting every finished flush on stdout,
// until the parent kills it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "CrashValues.h"
#include "engine/platform/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    engine::KeyValueStore store(argv[1]);
    long generation = store.HasKey("generation") ? std::stol(store.GetString("generation")) : 0;
    for (;;) {
        ++generation;
        store.SetString("generation", std::to_string(generation));
        for (const char* key : {"alpha", "beta", "gamma"}) store.SetString(key, CrashValue(key, generation));
        // Odd generations hold "odd"; even ones delete it.
        if (generation % 2) {
            store.SetString("odd", CrashValue("odd", generation));
        } else {
            store.DeleteKey("odd");
        }
        if (!store.Flush()) return 3;
        std::string line = std::to_string(generation) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    }
}
