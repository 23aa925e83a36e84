#pragma once
// A solver report that counts the events instead of pausing.
struct CountingReport {
    int out_of_interval_count = 0;
    int newton_limit_count = 0;
    int not_bracketed_count = 0;
    int brent_limit_count = 0;
    void out_of_interval(float, float) { ++out_of_interval_count; }
    void newton_limit() { ++newton_limit_count; }
    void not_bracketed() { ++not_bracketed_count; }
    void brent_limit() { ++brent_limit_count; }
};
