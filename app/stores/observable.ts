// A minimal change notifier shared by the stores: screens subscribe and re-render on change.
export type Listener = () => void;

export interface Observable {
  subscribe(listener: Listener): () => void;
}

export class Notifier implements Observable {
  private readonly listeners = new Set<Listener>();

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

/**
 * The store's methods with one read-only property per field of its record, each reading the
 * record the store holds at that moment. The stores replace their record on every change, so a
 * reader never sees a field half updated.
 */
export function withFields<R extends object, M extends object>(
  methods: M,
  fields: readonly (keyof R & string)[],
  current: () => R,
): M & Readonly<R> {
  for (const field of fields) {
    Object.defineProperty(methods, field, { enumerable: true, get: () => current()[field] });
  }
  return methods as M & Readonly<R>;
}
