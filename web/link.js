// The page's own address: it holds what the page shows, ?zip= or ?imb=, so that a link or a
// reload shows it again.

import { MODES } from "./symbologies.js";

// Keeps the shown value in the address, under its mode's name alone.
export function setAddress(name, value) {
  const url = new URL(location.href);
  for (const { addressKey } of MODES) {
    if (addressKey !== name) {
      url.searchParams.delete(addressKey);
    }
  }
  url.searchParams.set(name, value);
  history.replaceState(null, "", url);
}
