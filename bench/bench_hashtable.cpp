// The answer table under the load of practice and exam: 500 question ids as decimal keys, each
// holding a shared ResultClass. HashTable is measured against std::unordered_map with std::string
// keys in the same run, given room up front as the table has its 2048 slots from construction; the
// ratios are printed after the figures (below 1.0: the table is faster).

#include "bank/hashtable.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using drivoq::HashTable;
using drivoq::HashValue;
using drivoq::ResultClass;
using drivoq::SharedObject;

namespace {

constexpr int KeyCount = 500;
/// The baseline: a standard map reserved for as many entries as the table has slots, so neither side
/// rehashes while the benchmark runs.
struct Baseline : std::unordered_map<std::string, std::shared_ptr<SharedObject>>
{
    Baseline() { reserve(2048); }
};

struct Keys
{
    QStringList qt;
    QStringList qtCopies; ///< equal keys in storage of their own, as callers format them afresh
    std::vector<std::string> std;
    std::vector<std::string> stdCopies;
    std::vector<std::shared_ptr<ResultClass>> records;

    Keys()
    {
        for (int i = 1; i <= KeyCount; ++i) {
            qt << QString::number(i);
            qtCopies << QString::number(i);
            std.push_back(std::to_string(i));
            stdCopies.push_back(std::to_string(i));
            records.push_back(std::make_shared<ResultClass>());
        }
    }
};

const Keys& keys()
{
    static const Keys k;
    return k;
}

void addAll(HashTable& table)
{
    const Keys& k = keys();
    for (int i = 0; i < KeyCount; ++i)
        table.Add(k.qt[i], k.records[i]);
}

void addAll(Baseline& map)
{
    const Keys& k = keys();
    for (int i = 0; i < KeyCount; ++i)
        map.emplace(k.std[i], k.records[i]);
}

void lookupAll(const HashTable& table)
{
    for (const QString& key : keys().qtCopies) {
        HashValue v = table.Item(key);
        benchmark::DoNotOptimize(v);
    }
}

void lookupAll(const Baseline& map)
{
    for (const std::string& key : keys().stdCopies) {
        const auto it = map.find(key);
        std::shared_ptr<SharedObject> v = it != map.end() ? it->second : nullptr;
        benchmark::DoNotOptimize(v);
    }
}

void removeAll(HashTable& table)
{
    for (const QString& key : keys().qtCopies)
        table.Remove(key);
}

void removeAll(Baseline& map)
{
    for (const std::string& key : keys().stdCopies)
        map.erase(key);
}

// Add, look up and remove every key; the container ends empty and is reused.
template <class Table> void BM_AddLookupRemove(benchmark::State& state)
{
    Table table;
    for (auto _ : state) {
        addAll(table);
        lookupAll(table);
        removeAll(table);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount * 3);
}

// Add and remove every key (the recording pattern of the answer table).
template <class Table> void BM_AddRemove(benchmark::State& state)
{
    Table table;
    for (auto _ : state) {
        addAll(table);
        removeAll(table);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount * 2);
}

// Look up every key in a filled container (showing answered questions, scoring).
template <class Table> void BM_Lookup(benchmark::State& state)
{
    Table table;
    addAll(table);
    for (auto _ : state)
        lookupAll(table);
    state.SetItemsProcessed(state.iterations() * KeyCount);
}

// A fresh container per round: construction (the table makes its 2048 slots) and destruction included.
template <class Table> void BM_FreshAddLookup(benchmark::State& state)
{
    for (auto _ : state) {
        Table table;
        addAll(table);
        lookupAll(table);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * KeyCount * 2);
}

BENCHMARK_TEMPLATE(BM_AddLookupRemove, HashTable);
BENCHMARK_TEMPLATE(BM_AddLookupRemove, Baseline);
BENCHMARK_TEMPLATE(BM_AddRemove, HashTable);
BENCHMARK_TEMPLATE(BM_AddRemove, Baseline);
BENCHMARK_TEMPLATE(BM_Lookup, HashTable);
BENCHMARK_TEMPLATE(BM_Lookup, Baseline);
BENCHMARK_TEMPLATE(BM_FreshAddLookup, HashTable);
BENCHMARK_TEMPLATE(BM_FreshAddLookup, Baseline);

/// Prints the usual table, keeping each figure to print the table/baseline ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the median replaces the single runs reported before it.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const auto open = name.find('<');
            const auto close = name.find('>');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            const std::string what = name.substr(0, open);
            const bool isTable = name.substr(open + 1, close - open - 1) == "HashTable";
            (isTable ? m_table : m_baseline)[what] = run.GetAdjustedCPUTime();
        }
    }

    void printRatios() const
    {
        std::printf("\nHashTable time / std::unordered_map<std::string, std::shared_ptr> time (%d keys)\n",
                    KeyCount);
        double logSum = 0;
        int count = 0;
        for (const auto& [what, tableTime] : m_table) {
            const auto base = m_baseline.find(what);
            if (base == m_baseline.end() || base->second <= 0)
                continue;
            std::printf("  %-22s %5.2fx\n", what.c_str(), tableTime / base->second);
            logSum += std::log(tableTime / base->second);
            ++count;
        }
        if (count > 0)
            std::printf("keyed table against a reserved std::unordered_map: ratio %.2f (geometric mean of %d "
                        "workloads; goal <= 2)\n",
                        std::exp(logSum / count), count);
    }

private:
    std::map<std::string, double> m_table;
    std::map<std::string, double> m_baseline;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
