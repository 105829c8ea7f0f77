export interface Standin {
  base: string;
  stop(): void;
}

export function startStandin(): Promise<Standin>;
