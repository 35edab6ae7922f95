// The key of the phone keyboards. Feedback comes on the click (the release), before the action;
// a disabled key cannot be pressed and so gives none.
import type { ButtonHTMLAttributes, ComponentChildren, CSSProperties } from 'preact';
import { keyFeedback } from './feedback.ts';

type ButtonProps = Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'onClick' | 'class' | 'type' | 'style'>;

export interface KeyButtonProps extends ButtonProps {
  class?: string;
  style?: CSSProperties;
  disabled?: boolean;
  onPress(): void;
  children?: ComponentChildren;
}

export function KeyButton({ class: extra, onPress, children, style, ...rest }: KeyButtonProps) {
  return (
    <button
      type="button"
      {...rest}
      class={extra ? `key-btn ${extra}` : 'key-btn'}
      style={{ touchAction: 'manipulation', ...style }}
      onClick={() => {
        keyFeedback();
        onPress();
      }}
    >
      {children}
    </button>
  );
}
