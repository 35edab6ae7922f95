// Share of the current document, with the short message that replaces the Share label.
import { useEffect, useRef, useState } from 'preact/hooks';
import { mandombeText } from '../core/index.ts';
import { shareBody, shareText } from '../shell/share.ts';
import type { Catalogue } from '../i18n/index.ts';

export const SHARE_MESSAGE_MS = 1800;

export function useShare(c: Catalogue, title: string, latin: string) {
  const [message, setMessage] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // A share sheet may answer after the person has left the screen.
  const shown = useRef(true);
  useEffect(
    () => () => {
      shown.current = false;
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const share = async () => {
    const result = await shareText(title || c.untitled, shareBody(mandombeText(latin), latin));
    if (result === 'shared' || !shown.current) return;
    if (timer.current !== null) clearTimeout(timer.current);
    setMessage(result === 'copied' ? c.copied : c.shareFailed);
    timer.current = setTimeout(() => {
      timer.current = null;
      setMessage(null);
    }, SHARE_MESSAGE_MS);
  };
  return { message, share };
}
