// Run in the page by the instrumented program when KORVALO_BENCH_SCRIPT names
// this file (bench/startup.sh, bench/startup-data.sh): every performance mark
// the page sets is printed as "bench mark <name> <µs since the epoch>".
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) {
    const us = Math.round((performance.timeOrigin + e.startTime) * 1000);
    window.webkit.messageHandlers.korvaloBench.postMessage(`mark ${e.name} ${us}`);
  }
}).observe({ type: "mark", buffered: true });
