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
