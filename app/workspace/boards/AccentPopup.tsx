// The accent variants of a held vowel key, floating just above it.
import { useEffect, useRef } from 'preact/hooks';
import type { OpenPopup } from './useAccentPopup.ts';

interface Props {
  popup: OpenPopup;
  onChoose(variant: string): void;
  onClose(): void;
}

export function AccentPopup({ popup, onChoose, onClose }: Props) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const outside = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) onClose();
    };
    const escape = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('pointerdown', outside, true);
    window.addEventListener('keydown', escape);
    return () => {
      window.removeEventListener('pointerdown', outside, true);
      window.removeEventListener('keydown', escape);
    };
  }, [onClose]);
  return (
    <div
      ref={box}
      class="accent-pop"
      role="menu"
      style={{ left: `${popup.x}px`, top: `${popup.y - 6}px` }}
    >
      {popup.variants.map((v) => (
        <button
          key={v}
          type="button"
          role="menuitem"
          tabIndex={-1}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => onChoose(v)}
        >
          {v}
        </button>
      ))}
    </div>
  );
}
