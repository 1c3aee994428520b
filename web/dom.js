// The page's elements, by id.
export const element = (id) => document.getElementById(id);
