// The browser's position, bounded in time: without a location service WebKitGTK may
// never answer at all.
export interface Position {
  lon: number;
  lat: number;
}

export function currentPosition(
  timeoutMs: number,
  geolocation: Geolocation | undefined = navigator.geolocation,
  options: PositionOptions = {},
): Promise<Position> {
  return new Promise((resolve, reject) => {
    if (!geolocation) {
      reject(new Error('Geolocation is not supported by your browser'));
      return;
    }
    const timer = setTimeout(() => reject(new Error('Geolocation error: timed out')), timeoutMs);
    geolocation.getCurrentPosition(
      (p) => {
        clearTimeout(timer);
        resolve({ lon: p.coords.longitude, lat: p.coords.latitude });
      },
      (error) => {
        clearTimeout(timer);
        reject(new Error(`Geolocation error: ${error.message}`));
      },
      { timeout: timeoutMs, ...options },
    );
  });
}
