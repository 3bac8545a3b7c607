#pragma once
// When the site property page reads again a file that is there but cannot be read (another program
// holds it while it saves): every quarter of a second for a while, keeping the text it shows, then
// every second, saying that the file cannot be read, for as long as it stays so.
namespace Orvane::Quillon {

class ReadRetrySchedule {
public:
    static constexpr unsigned kQuickIntervalMs = 250;
    // Five seconds of quick reads once the page has decided afresh what it shows ...
    static constexpr int kQuickReads = 20;
    // ... and ten once the file has changed: the program that saved it may hold it for a while
    // after its save before the page's read can get in.
    static constexpr int kQuickReadsAfterChange = 2 * kQuickReads;
    static constexpr unsigned kSlowIntervalMs = 1000;

    // What started the reads.
    enum class Start { Refresh, Change };

    struct Step {
        unsigned intervalMs;  // read again after this long
        bool sayUnreadable;   // the quick reads are over: the page says that the file cannot be read
    };

    // The quick reads begin again.
    void Restart(Start start) noexcept
    {
        quickReadsLeft_ = start == Start::Change ? kQuickReadsAfterChange : kQuickReads;
    }

    // A read did not get in: when to read again.
    Step Failed() noexcept
    {
        if (quickReadsLeft_ == 0)
            return {kSlowIntervalMs, true};
        --quickReadsLeft_;
        return {kQuickIntervalMs, false};
    }

    // A read got in, or there is nothing to read: until the next Restart a failed read says so at once.
    void Stop() noexcept { quickReadsLeft_ = 0; }

private:
    int quickReadsLeft_ = 0;
};

}
