// The drawer's header line: what the history holds and, while its writes fail (a full
// disk), that the vessels are still shown but nothing more is kept, and why. The live
// intake goes on counting and showing targets then, so this line is what tells the user.
import { formatCount, useAisText } from '../aisLanguage';
import { aisErrorText } from '../errorText';
import { useHistory } from './historyStore';

export function StoredLine() {
  const text = useAisText();
  const stats = useHistory((state) => state.stats);
  return (
    <>
      <span data-testid="ais-stored">
        {stats
          ? text('drawerStored', {
              samples: formatCount(stats.sampleCount),
              vessels: formatCount(stats.vesselCount),
            })
          : text('drawerReading')}
      </span>
      {stats?.lastError && (
        <span className="sv-ais-store-failure">
          <strong data-testid="ais-store-not-kept">{text('historyNotKept')}</strong>
          <span role="alert" data-testid="ais-store-failure">
            {aisErrorText(stats.lastError)}
          </span>
        </span>
      )}
    </>
  );
}
