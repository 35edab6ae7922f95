// Sharing a text: the platform's share sheet, else the clipboard, and the text Share hands on.

export type ShareResult = 'shared' | 'copied' | 'failed';

interface ShareNavigator {
  share?: (data: { title?: string; text?: string }) => Promise<void>;
  clipboard?: { writeText(text: string): Promise<void> };
}

export async function shareText(
  title: string,
  text: string,
  nav: ShareNavigator = globalThis.navigator,
): Promise<ShareResult> {
  if (typeof nav?.share === 'function') {
    try {
      await nav.share({ title, text });
      return 'shared';
    } catch {
      // Dismissed or refused: the text goes to the clipboard instead.
    }
  }
  try {
    if (!nav?.clipboard) return 'failed';
    await nav.clipboard.writeText(text);
    return 'copied';
  } catch {
    return 'failed';
  }
}

/**
 * What Share hands on: the Mandombe text, then, for a text that is not empty, the Latin
 * source in parentheses after a blank line.
 */
export function shareBody(mandombe: string, latin: string): string {
  return latin === '' ? mandombe : `${mandombe}\n\n(${latin})`;
}
