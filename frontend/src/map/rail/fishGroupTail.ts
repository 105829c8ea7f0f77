// What follows the species at the end of the rail's fish group, in order.
import type { ComponentType } from 'react';

import { ClosuresToggle } from '../closures/ClosuresToggle';

export const FISH_GROUP_TAIL: ReadonlyArray<ComponentType> = [ClosuresToggle];
