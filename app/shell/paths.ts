// How a saved file's path is shown to the person who saved it.

/**
 * A saved file's path as a status note shows it: the user's home folder (/home/<name> or
 * /Users/<name>) as "~".
 */
export function shortHomePath(path: string): string {
  const home = /^\/(?:home|Users)\/[^/]+/.exec(path);
  return home ? `~${path.slice(home[0].length)}` : path;
}
