// node --test reporter: a line per test, the failures in full, and last
// the one summary line "web: N passed, M failed" that ./run collects.
const format = (ms) => (ms >= 1000 ? `${(ms / 1000).toFixed(1)} s` : `${Math.round(ms)} ms`);

export default async function* reporter(source) {
  let passed = 0;
  let failed = 0;
  const failures = [];
  for await (const event of source) {
    const { type, data } = event;
    if (type !== 'test:pass' && type !== 'test:fail') {
      if (type === 'test:stderr' || type === 'test:stdout') yield data.message;
      continue;
    }
    if (data.details?.type === 'suite') {
      // A suite fails by itself only through its hooks.
      if (type === 'test:fail' && data.details.error?.failureType === 'hookFailed') {
        failed += 1;
        failures.push(data);
      }
      continue;
    }
    const indent = '  '.repeat(data.nesting);
    if (type === 'test:pass' && !data.skip && !data.todo) {
      passed += 1;
      yield `${indent}ok    ${data.name} (${format(data.details.duration_ms)})\n`;
    } else if (type === 'test:fail') {
      failed += 1;
      failures.push(data);
      yield `${indent}FAIL  ${data.name} (${format(data.details.duration_ms)})\n`;
    } else {
      yield `${indent}skip  ${data.name}\n`;
    }
  }
  for (const f of failures) {
    const error = f.details.error;
    const cause = error?.cause ?? error;
    yield `\n--- ${f.name}${f.file ? ` (${f.file})` : ''}\n${cause?.stack ?? cause?.message ?? String(cause)}\n`;
  }
  yield `web: ${passed} passed, ${failed} failed\n`;
}
