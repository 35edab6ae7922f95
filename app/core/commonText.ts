// Where two texts part, as an edit of one makes the other. It is found by halving: each step
// compares two slices, which cost nothing to make and are compared as one native memory compare
// (a character loop such as startsWith costs more than twenty times as much on a long document).

/** The length of the stretch both texts start with. */
export function commonPrefix(a: string, b: string): number {
  let lo = 0;
  let hi = Math.min(a.length, b.length);
  while (lo < hi) {
    const mid = (lo + hi + 1) >>> 1;
    if (a.slice(lo, mid) === b.slice(lo, mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/** The length of the stretch both texts end with, at most `max`. */
export function commonSuffix(a: string, b: string, max: number): number {
  const la = a.length;
  const lb = b.length;
  let lo = 0;
  let hi = max;
  while (lo < hi) {
    const mid = (lo + hi + 1) >>> 1;
    if (a.slice(la - mid, la - lo) === b.slice(lb - mid, lb - lo)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
