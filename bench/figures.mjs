// The browser benchmarks' table of figures: each row a figure, what was
// measured, its goal, PASS or MISS, and how it was measured.
export function figureTable({ echo = false } = {}) {
  const rows = [];
  return {
    // With `echo`, each figure also goes to stderr as it is measured, for
    // a run that takes minutes.
    row(figure, measured, goal, pass, note = '') {
      rows.push([figure, measured, goal, pass ? 'PASS' : 'MISS', note]);
      if (echo) console.error(`  ${figure}: ${measured} (${goal}: ${pass ? 'PASS' : 'MISS'})${note ? `; ${note}` : ''}`);
    },
    print(title) {
      const head = ['figure', 'measured', 'goal', 'verdict', 'how'];
      const width = [0, 1, 2, 3].map((i) => Math.max(head[i].length, ...rows.map((r) => r[i].length)));
      const line = (r) => `${r.slice(0, 4).map((c, i) => c.padEnd(width[i])).join('  ')}  ${r[4]}`.trimEnd();
      console.log(title);
      console.log(line(head));
      console.log(line(width.map((w) => '-'.repeat(w)).concat('')));
      for (const r of rows) console.log(line(r));
    },
  };
}
