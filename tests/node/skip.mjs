// A check that cannot run here is skipped (77, which CTest reports as skipped),
// except under CI=true: there a skip would hide a missing install step, so it fails.
export function skipOrFail(reason) {
  const ci = process.env.CI ?? '';
  const underCi = ci !== '' && ci !== '0' && ci.toLowerCase() !== 'false';
  console.log((underCi ? 'FAIL (CI=true, nothing may be skipped): ' : 'skipped: ') + reason);
  process.exit(underCi ? 1 : 77);
}
