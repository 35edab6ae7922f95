// The address fragment `#read=<percent-encoded text>` opens the Read screen with that text.

const PREFIX = '#read=';

/**
 * Decodes percent-encoding. A malformed escape (a stray "%", a broken UTF-8 sequence) cannot be
 * decoded, so runs that fail are kept as written and the rest is still decoded: the page always
 * shows as much of the text as can be read.
 */
export function decodeLenient(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, decodeRun);
  }
}

/** Decodes a run of escapes one character at a time, keeping the escapes that do not decode. */
function decodeRun(run: string): string {
  const escapes = run.match(/%[0-9A-Fa-f]{2}/g) ?? [];
  let out = '';
  for (let i = 0; i < escapes.length; ) {
    let taken = 0;
    // A UTF-8 character is one to four bytes long.
    for (let n = Math.min(4, escapes.length - i); n > 0 && taken === 0; n--) {
      try {
        out += decodeURIComponent(escapes.slice(i, i + n).join(''));
        taken = n;
      } catch {
        // shorter next
      }
    }
    if (taken === 0) {
      out += escapes[i];
      taken = 1;
    }
    i += taken;
  }
  return out;
}

/** The text of a `#read=` fragment, or null when the fragment is something else. */
export function textOfReadFragment(hash: string): string | null {
  if (!hash.startsWith(PREFIX)) return null;
  return decodeLenient(hash.slice(PREFIX.length));
}

/**
 * Takes a `#read=` fragment off the address, keeping path and query and without reloading;
 * returns its text, or null when there was none.
 */
export function takeReadFragment(
  loc: Pick<Location, 'hash' | 'pathname' | 'search'> = window.location,
  hist: Pick<History, 'replaceState' | 'state'> = window.history,
): string | null {
  const text = textOfReadFragment(loc.hash);
  if (text === null) return null;
  try {
    hist.replaceState(hist.state, '', loc.pathname + loc.search);
  } catch {
    // Some embedded schemes refuse history changes; the text is still opened.
  }
  return text;
}
