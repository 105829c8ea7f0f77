// What follows the species at the end of the rail's fish group, in order.
import type { ComponentType } from 'react';

export const FISH_GROUP_TAIL: ReadonlyArray<ComponentType> = [];
