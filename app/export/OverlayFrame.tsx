// The full-window dark layer that the picture and the solid type are composed on: an eyebrow,
// the document's title and the close button, which takes the keyboard focus as the layer opens.
import type { ComponentChildren } from 'preact';
import { useEffect, useRef } from 'preact/hooks';
import './overlay.css';

interface Props {
  eyebrow: string;
  title: string;
  onClose: () => void;
  /** A class of the layer's own, for the overlay's body layout. */
  class?: string;
  children: ComponentChildren;
}

export function OverlayFrame({ eyebrow, title, onClose, class: cls, children }: Props) {
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => close.current?.focus(), []);
  return (
    <div class={`export-overlay no-print${cls ? ` ${cls}` : ''}`} role="dialog" aria-label={eyebrow}>
      <header class="export-overlay-head">
        <div class="export-overlay-titles">
          <span class="export-overlay-eyebrow">{eyebrow}</span>
          <span class="export-overlay-title">{title}</span>
        </div>
        <button ref={close} type="button" class="export-overlay-close" onClick={onClose}>
          ✕
        </button>
      </header>
      {children}
    </div>
  );
}
